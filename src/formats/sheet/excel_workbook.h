#pragma once
// An Excel workbook on disk, whatever its extension says: the first bytes tell an Excel 2007
// package (a zip archive) from an Excel 97-2003 workbook (a compound file), and each goes to its
// reader. A file that is neither (a web page or csv saved as .xls, an empty file) is refused with
// a message saying what it looks like.
//
// Reading by content is lenient on purpose: web exports often name an .xls what is really a
// package and the other way round; such a file is read if its content is a workbook.

#include <memory>
#include <string>
#include <vector>

#include "formats/sheet/cell.h"
#include "formats/status.h"

namespace tabulon::sheet {

enum class WorkbookFormat { xlsx, xls };

Status detect_workbook_format(const std::string& path, WorkbookFormat& out);

// Worksheet names in workbook order.
Status list_workbook_sheets(const std::string& path, std::vector<std::string>& out);

Status open_workbook_sheet(const std::string& path, const std::string& sheet,
                           std::unique_ptr<CellSource>& out);

}  // namespace tabulon::sheet
