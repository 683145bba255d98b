#pragma once
// Writing worksheets into Excel 2007 packages (docs/formats/xlsx.md): the writer side of the xlsx
// codec (the reader is xlsx_reader.h).

#include <string>

#include "formats/status.h"
#include "formats/table.h"

namespace tabulon::xlsx {

// Adds worksheet `sheet` (a header row of field names, then the rows) to the package at `path`,
// keeping every part already there; creates the package when `path` does not exist. The workbook
// then opens on the new sheet (activeTab and tabSelected). A sheet of
// that name already in the package is refused (already_exists); more rows or columns than a sheet
// holds is refused (limit_exceeded). On any refusal the file is left as it was.
Status add_sheet(const std::string& path, const std::string& sheet, TableReader& rows);

}  // namespace tabulon::xlsx
