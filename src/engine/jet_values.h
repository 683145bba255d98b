#pragma once
// Value rules the engine shares: dates as OLE automation day numbers, text read as a number,
// values written as text, and the conversions of ALTER COLUMN.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/table.h"

namespace tabulon::engine {

// Day number of a calendar date and time (days since 1899-12-30; negative before it).
double ole_date(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);
struct CivilTime {
    int year, month, day, hour, minute, second;
};
CivilTime civil_time(double ole);

// "6/8/2009", "2009-06-08", "2009-06-08 13:45:00", "2009/6/8": the day number, or nothing.
std::optional<double> parse_date_text(std::string_view text);
// Text that reads wholly as a number (blanks around allowed): the number, or nothing.
std::optional<double> parse_number_text(std::string_view text);

// Length of the longest start of text that reads as a number (sign, digits with at most one
// point, an exponent only when digits follow it); 0 when none does. One pass over the text.
size_t number_prefix_length(std::string_view text);

// d as a 64-bit integer when it is a whole number within the int64 range; nothing for fractions,
// NaN, infinities and values beyond ±2^63 (whose conversion would be undefined).
std::optional<int64_t> whole_int64(double d);

// Jet's dates run from 100-01-01 to 9999-12-31 23:59:59: day numbers in [kFirstDay, kEndDay).
inline constexpr double kFirstDay = -657434.0;
inline constexpr double kEndDay = 2958466.0;

// Shortest text that reads back as exactly this number ("3", "0.1", "1E+20").
std::string number_text(double v);
// "yyyy-mm-dd" for a whole day, "yyyy-mm-dd hh:mm:ss" otherwise.
std::string date_text(double ole);

// The value a field of type `to` holds for v, or a one-line reason why it cannot.
// Text longer than a Text field's size cannot be converted; "" becomes Null for non-text types.
bool convert_value(const Value& v, const Field& to, Value& out, std::string& why);

}  // namespace tabulon::engine
