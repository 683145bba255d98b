#pragma once
// The one-sheet Excel 2007 workbook an .xlsx export starts from, kept in the program as bytes
// (resources/blank_workbook.xlsx, embedded as blank_workbook_bytes.cpp by
// resources/embed_blank_workbook.py).

#include <string>

namespace tabulon::xlsx {

// The Blank workbook image: an Excel 2007 package with one worksheet "结果见表二" whose cells
// A1:E4 are merged, centred both ways, in the Accent 1 cell style, holding "结果请见表二".
const std::string& blank_workbook_image();

}  // namespace tabulon::xlsx
