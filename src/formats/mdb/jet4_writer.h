#pragma once
// Writing Jet 4 databases: the Blank Jet database image, and one user table with all its rows added
// to such a blank (docs/formats/jet4.md §4, the write-once plan). The reader side is mdb_reader.h.

#include <string>

#include "formats/status.h"
#include "formats/table.h"

namespace tabulon::mdb {

// The creation date of the Blank Jet database image (2026-01-01 00:00 as an OLE date); the image
// is a constant, the same on every run.
inline constexpr double kBlankCreationDate = 46023.0;

// An empty Jet 4 database (16 pages): the system catalog as Jet creates it.
std::string blank_database(double creation_date);

// True when bytes are a blank this writer made, whatever its creation date: only such a file
// may be given a table.
bool is_our_blank(const std::string& bytes);

// Adds table `table` holding every row of `rows` to the database at path, which must be a blank
// this writer made. Rows are streamed to pages as they arrive. On success the file is replaced
// in one rename; on failure it is left as it was. now is the table's creation time (OLE date).
Status write_table(const std::string& path, const std::string& table, TableReader& rows,
                   double now);

// A new database at path (refused when a file of that name exists) holding table `table` with
// every row of `rows`: the blank image with the table added, written beside path and given its
// name only when complete.
Status write_new_database(const std::string& path, const std::string& table, TableReader& rows,
                          double now);

// The current time as an OLE date, local time.
double ole_now();

}  // namespace tabulon::mdb
