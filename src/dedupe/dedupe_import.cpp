/*
 * Fills and clears the dedupe database. import_dedupe_table copies a chosen source into it through
 * the shared importer, and copy_table_one replaces it with a copy of the Jet work database.
 * delete_dedupe_database removes the database and its lock file. For an imported source, the
 * engine follows the source path through dedupe_engine, so the drop before an import lands in the
 * same database the import fills.
 */
#include "dedupe/dedupe_import.h"

#include <filesystem>

#include "dedupe/table_helpers.h"
#include "exchange/import_table.h"
#include "exchange/path_parts.h"
#include "workdb/page_folders.h"
#include "workdb/work_files.h"

namespace tabulon::dedupe {

namespace fs = std::filesystem;

workdb::EngineKind dedupe_engine(const std::string& source_path) {
    return workdb::engine_for_file(source_path);
}

Status import_dedupe_table(const std::string& target, const DedupeSource& source,
                           const exchange::Progress& progress) {
    if (source.path.empty()) return Status::invalid_argument("no source file chosen");
    const std::string kind = exchange::file_extension(source.path);
    // The older table is dropped from the database of the source's engine, so a leftover copy from
    // an earlier file or sheet cannot meet the new import.
    TABULON_RETURN_IF_ERROR(exchange::drop_imported_table(dedupe_engine(source.path), workdb::kDedupeBase, target));
    return exchange::import_table(target, kind, source.path, source.sheet,
                                  source.first_row_is_header, progress, workdb::kDedupeBase);
}

Status copy_table_one(const std::string& copy_name) {
    const fs::path work = workdb::database_path(workdb::EngineKind::jet, workdb::kWorkBase);
    const fs::path copy = workdb::database_path(workdb::EngineKind::jet, workdb::kDedupeBase);
    std::error_code ec;
    if (!fs::exists(work, ec))
        return Status::not_found("the work database " + work.filename().string() +
                                 " does not exist: read table one again");
    // overwrite_existing replaces any dedupe database from an earlier run. Failure comes back
    // through ec, not as an exception.
    fs::copy_file(work, copy, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return Status::io_error("cannot copy " + work.string() + " to " + copy.string() + ": " + ec.message());
    // Any result of rename_table other than 1 is reported as a missing 表一, and the copied file is
    // left in place.
    if (workdb::rename_table(copy, "表一", copy_name) != 1)
        return Status::not_found("the work database holds no 表一: read table one first");
    return Status::ok();
}

void delete_dedupe_database(workdb::EngineKind engine) {
    std::error_code ec;
    // Both removals report into ec and ignore it, so a missing file is no error, and the lock file
    // is still removed when the database removal failed.
    fs::remove(workdb::database_path(engine, workdb::kDedupeBase), ec);
    fs::remove(workdb::work_directory() / workdb::lock_file_name(engine, workdb::kDedupeBase), ec);
}

}  // namespace tabulon::dedupe
