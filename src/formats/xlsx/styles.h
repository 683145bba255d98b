#pragma once
// Which cell formats of an Excel 2007 package show dates (docs/formats/xlsx.md §5). A number
// cell whose style index points at a date format holds a date serial.

#include <string>
#include <string_view>
#include <vector>

#include "formats/status.h"
#include "formats/xlsx/zip_package.h"

namespace tabulon::xlsx {

// One flag per cellXfs entry, by style index.
Status read_date_styles(const ZipPackage& package, const std::string& part,
                        std::vector<bool>& xf_is_date);

// True for the built-in date and time formats: 14-22 and 45-47, and 27-36 and 50-58, which
// are the dates and times of the Chinese, Japanese and Korean editions (e.g. 31 is
// yyyy"年"m"月"d"日" in a Chinese Excel).
bool is_builtin_date_format(int id);

// True when a format code shows a date or time: it has a y, m, d, h or s (either case) outside
// quoted text, escaped characters and brackets; elapsed times ([h], [mm], [ss]) count.
// Brackets otherwise hold colours, conditions and locales and are not looked into.
bool is_date_format_code(std::string_view code);

}  // namespace tabulon::xlsx
