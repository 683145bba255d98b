#pragma once
// Filling the dedupe database: a copy of the chosen sheet or table (import_dedupe_table), or a
// copy of the work database whose table one is renamed (the comparison pages' road, and the road
// of text sources, which are imported as the comparison pages import them).

#include <string>

#include "exchange/progress.h"
#include "formats/status.h"
#include "workdb/work_database.h"

namespace tabulon::dedupe {

struct DedupeSource {
    std::string path;   // .xls, .xlsx, .mdb (the page's kinds) or .dbf
    std::string sheet;  // the sheet without its '$', or the Access table; unused for .dbf
    bool first_row_is_header = false;
};

// The dedupe database's engine for a source: ACE for .xlsx, Jet otherwise.
workdb::EngineKind dedupe_engine(const std::string& source_path);

// Copies source into the dedupe database of its engine as table target (去所选重复 or
// 去完全重复), with the import statement of the work database's importer. An older table of that
// name is dropped first, so a second file or sheet is never met by the first one's copy. The
// database is created when missing and compacted after the copy.
Status import_dedupe_table(const std::string& target, const DedupeSource& source,
                           const exchange::Progress& progress);

// Copies the Jet work database over the Jet dedupe database, replacing it, and renames 表一 in
// the copy to copy_name. not_found when the work database or its 表一 is missing.
Status copy_table_one(const std::string& copy_name);

// Deletes the dedupe database of engine and its lock file, each if it exists.
void delete_dedupe_database(workdb::EngineKind engine);

}  // namespace tabulon::dedupe
