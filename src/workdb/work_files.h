#pragma once
// Creating, compacting and altering the work database files.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "formats/status.h"
#include "workdb/work_database.h"

namespace tabulon::workdb {

// When base's database of that engine is missing from the run directory, writes an empty work
// database there. An existing file is never touched. Fails when the database cannot be made.
Status ensure_work_database(EngineKind engine, std::string_view base);

// Writes image as the whole content of path, beside it first and then moved over it, so a failed
// write leaves an existing file as it was.
Status write_blank_file(const std::filesystem::path& path, const std::string& image);

// Whether a compaction could give pages back: the database holds free pages (a table or rows
// were removed). True when that cannot be read, so that the compaction is tried.
bool has_free_pages(const std::filesystem::path& path);

// Compacts a work database: into a temporary file, then put back in place.
//   0 done; 1 compaction not available; 2 compaction failed (the database is unchanged);
//   3 the compacted file cannot be put in place (the database keeps its content).
// The database must not be open.
// tick (optional) is called about every 100 ms while the copy runs, so a window stays painted.
int compact_database(const std::filesystem::path& path, const std::function<void()>& tick = nullptr);

// The same with the file copy replaceable, for tests of a failing copy.
using CopyFile = std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)>;
int compact_database(const std::filesystem::path& path, const CopyFile& copy,
                     const std::function<void()>& tick = nullptr);

// Renames one table of a work database: 1 renamed; -1 no table of the old name (or the new name
// is taken); -2 the database holds no tables (or cannot be opened).
int rename_table(const std::filesystem::path& path, const std::string& old_name,
                 const std::string& new_name);

}  // namespace tabulon::workdb
