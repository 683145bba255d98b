#pragma once
// The name a worksheet gets when a table is exported to an Excel workbook (xls or xlsx): Excel
// forbids the characters : \ / ? * [ ] in sheet names, a leading or trailing apostrophe, and more
// than 31 characters (counted in UTF-16 units, as Excel counts them).

#include <string>
#include <string_view>

namespace tabulon::xlsx::writer {

// The name with the forbidden characters removed and cut to 31 characters; empty when nothing
// usable is left (the caller refuses the export then).
std::string export_sheet_name(std::string_view name);

// Excel compares sheet names without regard to letter case; this folds ASCII and the Latin,
// Greek and Cyrillic letters the way Excel's comparison does for them.
bool same_sheet_name(std::string_view a, std::string_view b);

}  // namespace tabulon::xlsx::writer
