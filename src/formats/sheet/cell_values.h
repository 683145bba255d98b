#pragma once
// Conversions shared by the Excel readers: Excel date serials and ISO date texts to OLE day
// numbers, and the text a number, date or boolean takes in a Text column.

#include <string>
#include <string_view>

namespace tabulon::sheet {

// The OLE automation day number (days since 1899-12-30) of a calendar date and time.
double ole_from_civil(int year, int month, int day, int hour = 0, int minute = 0,
                      double second = 0);

// An Excel date serial as an OLE day number. In the 1900 date system serials from 61 on are
// already OLE day numbers; below 61 Excel counts the 29th of February 1900 that never was, so
// serials 1..59 are one day behind, and 60 (the false leap day) is read as 1900-02-28. A serial
// below 1 is a time of day and stays as it is. The 1904 system counts from 1904-01-01.
double excel_serial_to_ole(double serial, bool date1904);

// "yyyy-mm-dd", "yyyy-mm-ddThh:mm:ss[.fff][Z]", "yyyy-mm-dd hh:mm:ss" or "hh:mm:ss" as an OLE day
// number; false when the text is none of these.
bool parse_iso_datetime(std::string_view text, double& ole);

// A date in a Text column: "yyyy-mm-dd" for a whole day, "hh:mm:ss" for a time of day alone
// (day number 0), "yyyy-mm-dd hh:mm:ss" otherwise (rounded to the second).
std::string format_ole_date(double ole);

// A number in a Text column: the shortest text that reads back as the same double, in plain
// notation from 1e-5 up to 1e15 ("1", "0.1", "123456789012"), in exponent notation beyond
// ("1e+20").
std::string format_number(double value);

// Characters a text takes in Jet's count (UTF-16 code units) for the Text/Memo decision.
size_t utf16_length(std::string_view utf8);

}  // namespace tabulon::sheet
