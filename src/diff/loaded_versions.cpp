/*
 * Keeps both versions of a change report as fixed-name tables in the Jet work database and
 * compares them from there. load_version drops an earlier copy and imports a source.
 * loaded_columns and diff_loaded_versions later reopen those tables, each on its own connection,
 * and must be told whether a csv/txt header is stored as the first row. diff_loaded_versions
 * checks the target, opens both tables, plans the columns, opens a writer only when a target is
 * given and finishes the report only after run_diff succeeds.
 */
#include "diff/loaded_versions.h"

#include <filesystem>
#include <memory>

#include "diff/diff_run.h"
#include "diff/report_writer.h"
#include "diff/version_table.h"
#include "engine/bracketed_name.h"
#include "engine/connection.h"
#include "exchange/path_parts.h"
#include "workdb/work_database.h"

namespace tabulon::diff {
namespace {

namespace fs = std::filesystem;

// The work database is a scratch copy; Jet's file name whatever the report's kind.
constexpr workdb::EngineKind kEngine = workdb::EngineKind::jet;

bool is_text_kind(const std::string& path) {
    const std::string kind = exchange::file_extension(path);
    return kind == "csv" || kind == "txt";
}

// A csv/txt file is imported without a header: its first stored row then names the columns.
bool first_row_names(const VersionSource& source) { return source.header && is_text_kind(source.file.path); }

// For example, a workbook with sheet S is named "path (S)"; a file without a sheet is named by its
// path alone.
std::string describe(const compare::SourceFile& source) {
    return source.sheet.empty() ? source.path : source.path + " (" + source.sheet + ")";
}

// weakly_canonical also resolves a target that does not exist yet; an error on either path counts
// as different files, so the check refuses nothing then.
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    const fs::path x = fs::weakly_canonical(a, ec);
    if (ec) return false;
    const fs::path y = fs::weakly_canonical(b, ec);
    return !ec && x == y;
}

Status open_work_database(engine::Connection& c) {
    return c.open(workdb::work_connection_string(kEngine, workdb::kWorkBase));
}

// An earlier copy of the version would make the new copy fail.
void drop_earlier_copy(const char* table) {
    std::error_code ec;
    // No database file means no earlier copy. The drop is best effort: a failed open or a missing
    // table is ignored, and the import then reports any real problem.
    if (!fs::exists(workdb::database_path(kEngine, workdb::kWorkBase), ec)) return;
    engine::Connection c;
    if (!open_work_database(c).is_ok()) return;
    (void)c.execute("DROP TABLE " + engine::bracketed(table));
}

}  // namespace

const char* version_table(Version version) {
    return version == Version::old_version ? kOldVersionText : kNewVersionText;
}

Status load_version(Version version, const VersionSource& source, const exchange::Progress& progress) {
    const char* table = version_table(version);
    drop_earlier_copy(table);
    return compare::import_source_file(kEngine, table, source.file, source.header, source.delimiter, progress);
}

Status loaded_columns(Version version, const VersionSource& source, std::vector<std::string>& names) {
    names.clear();
    // Without the database file no version can be loaded, so names stays empty and the reason
    // names the version's table.
    std::error_code ec;
    if (!fs::exists(workdb::database_path(kEngine, workdb::kWorkBase), ec))
        return Status::not_found(std::string(version_table(version)) + " is not loaded");
    engine::Connection c;
    TABULON_RETURN_IF_ERROR(open_work_database(c));
    VersionTable table;
    // A header of a csv/txt source is the first stored row, and the column names are taken from
    // it.
    TABULON_RETURN_IF_ERROR(open_version(c, version_table(version), first_row_names(source), table));
    for (const Field& field : table.fields) names.push_back(field.name);
    return Status::ok();
}

Status check_report_target(const std::string& target, const VersionSource& old_version,
                           const VersionSource& new_version) {
    // The kind is tested before the paths, so a wrong extension is refused even when it also names
    // a source.
    if (report_kind(target) == ReportKind::none)
        return Status::unsupported("a change report is saved as .xlsx or .csv, not as " +
                                   exchange::file_name(target));
    // Saving the report over a version would change a source, which the program never does.
    for (const VersionSource* source : {&old_version, &new_version})
        if (same_file(source->file.path, target))
            return Status::invalid_argument("the report would replace its source " + source->file.path +
                                            "; choose another file");
    return Status::ok();
}

Status diff_loaded_versions(const LoadedDiffJob& job, DiffCounts& counts, ColumnPlan& plan,
                            const exchange::Progress& progress) {
    // Reset first, so an error before run_diff leaves zero counts rather than an earlier run's.
    counts = DiffCounts{};
    // An empty target asks for counts only: no writer is opened and run_diff gets a null sink.
    const bool reported = !job.target.empty();
    if (reported) TABULON_RETURN_IF_ERROR(check_report_target(job.target, job.old_version, job.new_version));
    engine::Connection c;
    TABULON_RETURN_IF_ERROR(open_work_database(c));
    VersionTable old_version, new_version;
    TABULON_RETURN_IF_ERROR(open_version(c, version_table(Version::old_version),
                                         first_row_names(job.old_version), old_version));
    TABULON_RETURN_IF_ERROR(open_version(c, version_table(Version::new_version),
                                         first_row_names(job.new_version), new_version));
    ReportContext context{describe(job.old_version.file), describe(job.new_version.file), old_version.fields,
                          new_version.fields, {}, job.options, job.text_encoding};
    TABULON_RETURN_IF_ERROR(
        plan_columns(old_version.fields, new_version.fields, job.keys, job.columns, context.plan));
    plan = context.plan;
    std::unique_ptr<ReportWriter> report;
    // The writer is opened after the plan, so a refused key or column never creates a report.
    if (reported) TABULON_RETURN_IF_ERROR(open_report(report_kind(job.target), job.target, context, report));
    const DiffInput input{&old_version, &new_version, &context.plan, job.options};
    TABULON_RETURN_IF_ERROR(run_diff(c, input, report.get(), counts, progress));
    if (!reported) return Status::ok();
    // The save step is announced before finish, which completes the file with the final counts.
    if (progress) progress("保存", -1);
    return report->finish(counts);
}

}  // namespace tabulon::diff
