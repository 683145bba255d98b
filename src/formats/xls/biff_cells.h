#pragma once
// The cells FreeXL leaves out of a BIFF5/BIFF8 worksheet, read from the workbook stream itself
// ([MS-XLS] 2.4.127 Formula, 2.4.268 String, 2.4.24 BoolErr; the globals' 2.4.28 BoundSheet8,
// 2.4.126 Format, 2.4.353 XF, 2.4.77 Date1904, 2.4.52 CodePage): the cached results of formulas
// (numbers, dates by the cell's format, text, booleans) and boolean constants. Error values,
// constant or computed, are empty cells. The xls reader lays these over FreeXL's cells.

#include <string>
#include <vector>

#include "formats/sheet/cell.h"
#include "formats/status.h"

namespace tabulon::xls {

struct PlacedCell {
    uint32_t row = 0;
    sheet::Cell cell;
};

// `workbook_stream` is the compound file's "Workbook" (BIFF8) or "Book" (BIFF5) stream; `sheet`
// the worksheet's position among the sheets. Cells come sorted by row, then column.
Status read_biff_extra_cells(const std::string& workbook_stream, size_t sheet,
                             std::vector<PlacedCell>& out);

}  // namespace tabulon::xls
