#pragma once

#include <string>

namespace tabulon::xlsx {

// The Blank workbook image: an Excel 2007 package with one worksheet "结果见表二" whose cells
// A1:E4 are merged, centred both ways, in the Accent 1 cell style, holding "结果请见表二".
const std::string& blank_workbook_image();

}  // namespace tabulon::xlsx
