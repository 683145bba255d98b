#pragma once
// How the embedded Blank workbook image is made: the package writer builds it, and a test checks
// that the embedded copy is still what the writer builds.

#include <string>

namespace tabulon::xlsx {

// Builds the Blank workbook image afresh with the package writer (blank_workbook_image keeps the
// first build); empty if libzip fails.
std::string build_blank_workbook_image();

}  // namespace tabulon::xlsx
