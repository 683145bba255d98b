#pragma once
// The workbook part of an Excel 2007 package and what it points to (docs/formats/xlsx.md §1–2):
// the worksheets in workbook order with the part each lives in, the date system, and the
// shared-string and style parts. Sheets are found through the relationships, never by part
// names or zip order.

#include <string>
#include <vector>

#include "formats/status.h"
#include "formats/xlsx/zip_package.h"

namespace tabulon::xlsx {

struct SheetEntry {
    std::string name;
    std::string part;   // e.g. "xl/worksheets/sheet2.xml"
};

struct WorkbookInfo {
    std::vector<SheetEntry> sheets;     // worksheets only (chart sheets are not tables)
    bool date1904 = false;
    std::string shared_strings_part;    // empty when the package has none
    std::string styles_part;            // empty when the package has none
};

Status read_workbook_info(const ZipPackage& package, WorkbookInfo& out);

// A relationship target resolved against the part that holds the relationship:
// ("xl/workbook.xml", "worksheets/sheet1.xml") -> "xl/worksheets/sheet1.xml";
// an absolute target "/xl/x.xml" -> "xl/x.xml".
std::string resolve_target(const std::string& source_part, const std::string& target);

}  // namespace tabulon::xlsx
