#pragma once
// Reading Access databases (Jet 3 and Jet 4) through mdbtools' libmdb. libmdb finds the tables,
// columns and rows; the values are decoded here from the raw row bytes, because libmdb's text
// forms lose precision (currency, dates before 1900 and in 9999) and Jet 3 code pages. Long
// values (Memo, OLE) are followed here, with bounds, over the file's own bytes.
// The other side is jet4_writer.h.

#include <memory>
#include <string>
#include <vector>

#include "formats/status.h"
#include "formats/table.h"

namespace tabulon::mdb {

// A whole file held in memory (tests, fuzzing); the path overloads read pages on demand instead.
using FileBytes = std::shared_ptr<const std::string>;

Status read_file_bytes(const std::string& path, FileBytes& out);

// The user tables (no system tables, queries or linked tables), in catalog order.
Status list_tables(const FileBytes& bytes, const std::string& label,
                   std::vector<std::string>& out);

// The table's fields and a reader of its rows; names compare case-insensitively, as in Jet.
Status open_table(const FileBytes& bytes, const std::string& label, const std::string& table,
                  std::unique_ptr<TableReader>& out);

// Path overloads: pages are read from the file as needed, never the whole file at once.
Status list_tables(const std::string& path, std::vector<std::string>& out);
Status open_table(const std::string& path, const std::string& table,
                  std::unique_ptr<TableReader>& out);

}  // namespace tabulon::mdb
