#pragma once
// An exported table read back by an independent reader (support/read_back.py): its column
// names, then its rows, every value as text (whole numbers without ".0", Null as "").

#include <string>
#include <vector>

namespace tabulon::advanced_test {

using TextRows = std::vector<std::vector<std::string>>;

// false with the reader's message in error when the file cannot be read.
bool read_back(const std::string& path, const std::string& sheet_or_table, TextRows& rows,
               std::string& error);

}  // namespace tabulon::advanced_test
