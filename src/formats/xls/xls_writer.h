#pragma once
// Writing Excel 97-2003 workbooks (BIFF8 in a compound file): the writer side of the xls codec.

#include <string>

#include "formats/status.h"
#include "formats/table.h"

namespace tabulon::xls {

// Writes a new workbook at `path` with one worksheet `sheet` (a header row of field names, then
// the rows). An existing file is refused (already_exists); more than 65,536 rows or 256 columns
// is refused (limit_exceeded). Nothing is left behind on a refusal.
Status write_workbook(const std::string& path, const std::string& sheet, TableReader& rows);

}  // namespace tabulon::xls
