/*
 * Builds a loaded table's temporary name from the 1-based file position and, for workbooks and mdb
 * files, the 1-based sheet position, and removes repeated names from a list while keeping
 * first-seen order.
 */
#include "advanced/table_names.h"

#include <algorithm>

namespace tabulon::advanced {

// For example, an xls at file_index 0 with sheet_index 1 gives "1_2", and a csv at file_index 1
// gives "2_1" whatever sheet_index holds.
std::optional<std::string> temporary_table_name(FileKind kind, int file_index, int sheet_index) {
    const std::string file_number = std::to_string(file_index + 1);
    if (is_workbook(kind) || kind == FileKind::mdb)
        return file_number + "_" + std::to_string(sheet_index + 1);
    if (is_text(kind) || kind == FileKind::dbf) return file_number + "_1";
    return std::nullopt;
}

std::vector<std::string> unique_table_names(const std::vector<std::string>& names) {
    std::vector<std::string> unique;
    for (const std::string& name : names)
        if (std::ranges::find(unique, name) == unique.end()) unique.push_back(name);
    return unique;
}

}  // namespace tabulon::advanced
