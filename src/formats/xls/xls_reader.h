#pragma once
// Reading worksheets of Excel 97-2003 workbooks (BIFF8, and BIFF5 of Excel 95, in a compound
// file; [MS-XLS]) through FreeXL: the reader side of the xls codec (the writer is xls_writer.h).
//
// FreeXL parses the compound file and the BIFF records and keeps the cells of the selected
// sheet; this file maps them onto sheet cells (formats/sheet): text, numbers (integers and
// doubles), and dates, datetimes and times (FreeXL decides from the cell's format and gives
// ISO text, read back as OLE day numbers to the second). FreeXL skips FORMULA and BOOLERR
// records, so formula results and booleans would read as empty cells; biff_cells.h reads those
// from the workbook stream and they are laid over FreeXL's cells. Merged cells need nothing:
// the file holds the value in the top-left cell and leaves the others empty.
//
// FreeXL reads from a path, not from memory, so these take a path.

#include <memory>
#include <string>
#include <vector>

#include "formats/sheet/cell.h"
#include "formats/status.h"

namespace tabulon::xls {

// Worksheet names in workbook order.
Status list_sheets(const std::string& path, std::vector<std::string>& out);

// The cells of a worksheet found by name (letter case of A-Z aside); not_found names the sheet
// and the workbook.
Status open_sheet(const std::string& path, const std::string& sheet,
                  std::unique_ptr<sheet::CellSource>& out);

}  // namespace tabulon::xls
