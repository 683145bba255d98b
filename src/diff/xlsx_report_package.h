#pragma once
// The Excel 2007 package of the change report (ECMA-376 Part 1, 12.2 and 18.2; Part 2 for the
// content types and relationships): its worksheets in order and a styles part with the report's
// cell formats -- plain, yyyy-mm-dd and yyyy-mm-dd hh:mm:ss dates, the same three filled in
// yellow for a changed cell, and bold for headings. Read back by xlsx_reader, openpyxl and
// LibreOffice.

#include <string>
#include <utility>
#include <vector>

#include "formats/byte_source.h"
#include "formats/status.h"

namespace tabulon::diff {

struct FinishedSheet {
    std::string name;
    UniqueFile body;  // the worksheet part, rewound
};

// Writes target as a whole: libzip builds the archive beside it and renames it into place, so a
// failure leaves target as it was.
Status write_report_package(const std::string& target, std::vector<FinishedSheet>& sheets);

// The parts besides the worksheets, by archive name (for tests of their text).
std::string report_styles_xml();
std::string report_workbook_xml(const std::vector<FinishedSheet>& sheets);

}  // namespace tabulon::diff
