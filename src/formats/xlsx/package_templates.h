#pragma once
// The parts of a new Excel 2007 package before its first worksheet is added (docs/formats/xlsx.md
// §1–2). The workbook's <sheets> is empty; the package editor adds the sheet, its relationship
// and its content type.

#include <map>
#include <string>

namespace tabulon::xlsx::writer {

using PackageParts = std::map<std::string, std::string>;

// A minimal package: content types, root relationships, workbook, its relationships, styles.
PackageParts new_package_parts();

// The package of the Blank workbook: theme, Accent 1 cell style (cellXfs 1: white 11-point 宋体
// on the first accent colour, centred both ways), document properties with fixed dates.
PackageParts blank_package_parts();

// The worksheet of the Blank workbook: "结果请见表二" in A1 with style 1, A1:E4 merged.
std::string blank_sheet_xml();

}  // namespace tabulon::xlsx::writer
