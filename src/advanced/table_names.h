#pragma once
// The temporary names under which the advanced pages load their tables: the position of the
// opened file on the page, then the sheet or table within it.
//
//   a.xls, second sheet, first file opened   -> "1_2"
//   b.csv, second file opened                -> "2_1"
//   a.xls again, first sheet, third file     -> "3_1"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/file_extension.h"

namespace tabulon::advanced {

// kind: the opened file's kind. file_index: 0-based position of the current entry of the
// step-one opened-file list; sheet_index: 0-based item of the table-name combo (used for xls,
// xlsx and mdb only). No name for another kind.
std::optional<std::string> temporary_table_name(FileKind kind, int file_index, int sheet_index);

// Each name once, in the order of first appearance: the first loaded table comes first.
std::vector<std::string> unique_table_names(const std::vector<std::string>& names);

}  // namespace tabulon::advanced
