#pragma once
// Listing what a source file holds, for the sheet/table combo boxes: the worksheets of a
// workbook and the user tables of an Access database.

#include <string>
#include <vector>

#include "formats/status.h"

namespace tabulon::exchange {

// The worksheet names of the workbook at path (.xls or .xlsx), in workbook order, as the page
// lists them: the driver's name without its last character (the '$' it appends), the two helper
// names "sheet1$_" and "sheet1$Print_Titles" skipped. A workbook that cannot be read gives its
// reason and an empty list.
Status list_excel_sheets(const std::string& path, std::vector<std::string>& names);

// The user tables of the Access database at path, in the order the database holds them
// (system tables, queries and links are not listed).
Status list_access_tables(const std::string& path, std::vector<std::string>& names);

}  // namespace tabulon::exchange
