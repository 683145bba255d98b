#pragma once
// A saved result read back by a program other than ours: python3's csv module for csv/txt,
// LibreOffice for xls, xlsx and dbf, mdb-export for mdb. Rows without the header line, cells as
// text ("" for an empty cell or Null).

#include <string>
#include <vector>

namespace tabulon::compare_testing {

using Rows = std::vector<std::vector<std::string>>;

struct SavedFile {
    std::string path;
    std::string kind;   // the written kind: "xlsx", "xls", "mdb", "dbf", "csv", "txt"
    std::string table;  // the sheet or table holding the result
};

// Reads every file (LibreOffice converts all workbooks and dBASE files in one run). False with
// the reason when a reader is missing or fails.
bool read_saved_tables(const std::vector<SavedFile>& files, std::vector<Rows>& out, std::string& error);

// Which readers are installed; a test skips without them.
bool have_readers(std::string& missing);

}  // namespace tabulon::compare_testing
