#pragma once

#include <string>

namespace tabulon::xlsx {

// Builds the Blank workbook image afresh with the package writer (blank_workbook_image keeps the
// first build); empty if libzip fails.
std::string build_blank_workbook_image();

}  // namespace tabulon::xlsx
