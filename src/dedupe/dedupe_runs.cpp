/*
 * Runs the de-duplications on the dedupe database. Each export entry opens the database through
 * on_dedupe_database and lets distinct_on or first_records_on count, build and export the result
 * before closing it. The bodies report through a DedupeOutcome whose stopped field says how far
 * the run got, and export_to is the one place that turns an export's result into not_handled or
 * failed. remove_full_duplicates and dedupe_table_one fill the database first, while
 * remove_field_duplicates deletes it after the export. dedupe_table_one leaves its copy in place.
 */
#include "dedupe/dedupe_runs.h"

#include <filesystem>
#include <functional>

#include "dedupe/dedupe_exports.h"
#include "dedupe/dedupe_tables.h"
#include "dedupe/first_record_query.h"
#include "dedupe/table_helpers.h"
#include "engine/connection.h"
#include "exchange/export_result.h"
#include "exchange/path_parts.h"
#include "exchange/work_session.h"

namespace tabulon::dedupe {
namespace {

namespace fs = std::filesystem;
using workdb::EngineKind;
using Stop = DedupeOutcome::Stop;

DedupeOutcome stopped(Stop why, Status status) {
    DedupeOutcome outcome;
    outcome.stopped = why;
    outcome.status = std::move(status);
    return outcome;
}

Status open_dedupe_database(engine::Connection& connection, EngineKind engine,
                            const exchange::Progress& progress) {
    const fs::path path = workdb::database_path(engine, workdb::kDedupeBase);
    std::error_code ec;
    // Existence is checked before opening, so a missing database is reported as not_found naming
    // the file rather than as whatever the open would return.
    if (!fs::exists(path, ec))
        return Status::not_found("the dedupe database " + path.filename().string() +
                                 " does not exist: read the source again");
    TABULON_RETURN_IF_ERROR(connection.open(workdb::work_connection_string(engine, workdb::kDedupeBase)));
    // Progress is attached to the connection only when a callback is given.
    if (progress) exchange::report_progress(connection, "去除重复", progress);
    return Status::ok();
}

using StatementFor = std::string (*)(EngineKind, const std::string&, const std::string&);

// The export of one of the two statement families to target; fills stopped and status.
void export_to(engine::Connection& connection, EngineKind engine, StatementFor statement_for,
               const std::string& target, const exchange::Progress& progress,
               const exchange::ExportOptions& options, DedupeOutcome& outcome) {
    const std::string kind = exchange::file_extension(target);
    const exchange::ExportResult exported = exchange::export_with_statement(
        connection, engine, target,
        [&](const std::string& path) { return statement_for(engine, kind, path); }, progress,
        options);
    // An unhandled export is reported as unsupported whatever status it carries. A handled export
    // with a bad status becomes failed, and otherwise stopped stays as it was.
    if (!exported.handled) {
        outcome.stopped = Stop::not_handled;
        outcome.status = Status::unsupported("cannot save a ." + kind + " file");
    } else if (!exported.status.is_ok()) {
        outcome.stopped = Stop::failed;
        outcome.status = exported.status;
    }
    // rows_written is copied even when the export failed, from whatever the export reported.
    outcome.rows_written = exported.rows;
}

DedupeOutcome distinct_on(engine::Connection& connection, EngineKind engine,
                          const std::string& target, const exchange::Progress& progress,
                          const exchange::ExportOptions& options) {
    DedupeOutcome outcome;
    // rows_read counts the copy with its repeats, before anything is removed.
    if (Status st = count_table_rows(connection, kFullCopy, outcome.rows_read); !st)
        return stopped(Stop::failed, st);
    // The distinct records are counted as the export writes them: the engine reports the rows
    // it has written every few thousand and once more at the end. An export that reported no
    // rows is counted by reading the distinct records again.
    int64_t kept = -1;
    // The counting callback keeps the latest non-negative row count and still forwards every
    // report to the caller. For example, reports of 5000, 10000 and 12345 leave kept at 12345.
    const exchange::Progress counting = [&kept, progress](std::string_view step, int64_t rows) {
        if (rows >= 0) kept = rows;
        if (progress) progress(step, rows);
    };
    export_to(connection, engine, full_export_statement, target, counting, options, outcome);
    // A failed export returns here with rows_removed still 0.
    if (!outcome.written()) return outcome;
    if (kept < 0) {
        if (Status st = count_query_rows(connection, std::string("select distinct * from ") + kFullCopy, kept); !st)
            return stopped(Stop::failed, st);
    }
    // For example, 20000 rows read and 12345 distinct rows kept give 7655 removed.
    outcome.rows_removed = outcome.rows_read - kept;
    return outcome;
}

DedupeOutcome first_records_on(engine::Connection& connection, EngineKind engine,
                               const std::vector<std::string>& fields, TextCleanup cleanup,
                               const std::string& target, const exchange::Progress& progress,
                               const exchange::ExportOptions& options) {
    DedupeOutcome outcome;
    // -1 as the row count reports a step that has no count.
    if (progress) progress("去除重复", -1);
    if (Status st = count_table_rows(connection, kFieldCopy, outcome.rows_read); !st)
        return stopped(Stop::failed, st);
    if (Status st = run_first_record_query(connection, fields, cleanup); !st) return stopped(Stop::failed, st);
    int64_t kept = 0;
    // The result table is counted before the export, so rows_removed is filled even when the
    // export below fails.
    if (Status st = count_table_rows(connection, kFieldResult, kept); !st)
        return stopped(Stop::failed, st);
    outcome.rows_removed = outcome.rows_read - kept;
    export_to(connection, engine, field_export_statement, target, progress, options, outcome);
    return outcome;
}

// Opens the dedupe database of engine, runs body on it and closes it on every path.
DedupeOutcome on_dedupe_database(
    EngineKind engine, const exchange::Progress& progress,
    const std::function<DedupeOutcome(engine::Connection&)>& body) {
    engine::Connection connection;
    // A failed open returns before body runs, so nothing is counted or exported.
    if (Status st = open_dedupe_database(connection, engine, progress); !st)
        return stopped(Stop::failed, st);
    DedupeOutcome outcome = body(connection);
    connection.close();
    return outcome;
}

}  // namespace

DedupeOutcome write_distinct_records(EngineKind engine, const std::string& target,
                                     const exchange::Progress& progress,
                                     const exchange::ExportOptions& options) {
    return on_dedupe_database(engine, progress, [&](engine::Connection& c) {
        return distinct_on(c, engine, target, progress, options);
    });
}

DedupeOutcome write_first_records(EngineKind engine, const std::string& field,
                                  const std::string& target, const exchange::Progress& progress) {
    // The single-field form groups on that one field, with no cleanup and default export options.
    return write_first_records(engine, std::vector<std::string>{field}, {}, target, progress);
}

DedupeOutcome write_first_records(EngineKind engine, const std::vector<std::string>& fields,
                                  TextCleanup cleanup, const std::string& target,
                                  const exchange::Progress& progress,
                                  const exchange::ExportOptions& options) {
    return on_dedupe_database(engine, progress, [&](engine::Connection& c) {
        return first_records_on(c, engine, fields, cleanup, target, progress, options);
    });
}

DedupeOutcome remove_full_duplicates(const DedupeSource& source, const std::string& target,
                                     const exchange::Progress& progress, TextCleanup cleanup,
                                     const exchange::ExportOptions& options) {
    // Cleaned values cannot be compared by DISTINCT without writing them: with cleanup the
    // first record of each group of every column is kept instead.
    const char* copy = cleanup.any() ? kFieldCopy : kFullCopy;
    // A failed import is reported as copy_failed, which tells it apart from a failed export.
    if (Status st = import_dedupe_table(copy, source, progress); !st)
        return stopped(Stop::copy_failed, st);
    if (cleanup.any())
        return remove_field_duplicates(dedupe_engine(source.path), {}, cleanup, target, progress, options);
    return write_distinct_records(dedupe_engine(source.path), target, progress, options);
}

DedupeOutcome remove_field_duplicates(EngineKind engine, const std::string& field,
                                      const std::string& target,
                                      const exchange::Progress& progress) {
    return remove_field_duplicates(engine, std::vector<std::string>{field}, {}, target, progress);
}

DedupeOutcome remove_field_duplicates(EngineKind engine, const std::vector<std::string>& fields,
                                      TextCleanup cleanup, const std::string& target,
                                      const exchange::Progress& progress,
                                      const exchange::ExportOptions& options) {
    DedupeOutcome outcome = write_first_records(engine, fields, cleanup, target, progress, options);
    // The run's work tables go with the database, whatever the outcome: the next run starts
    // from "显示字段" again.
    delete_dedupe_database(engine);
    return outcome;
}

DedupeOutcome dedupe_table_one(const std::string& field, const std::string& target,
                               const exchange::Progress& progress) {
    return dedupe_table_one(std::vector<std::string>{field}, {}, target, progress);
}

DedupeOutcome dedupe_table_one(const std::vector<std::string>& fields, TextCleanup cleanup,
                               const std::string& target, const exchange::Progress& progress,
                               const exchange::ExportOptions& options) {
    // A failed copy is reported as failed, not copy_failed. copy_table_one fills the Jet dedupe
    // database, so Jet is the engine passed on, and the database is not deleted afterwards.
    if (Status st = copy_table_one(kFieldCopy); !st) return stopped(Stop::failed, st);
    return write_first_records(EngineKind::jet, fields, cleanup, target, progress, options);
}

}  // namespace tabulon::dedupe
