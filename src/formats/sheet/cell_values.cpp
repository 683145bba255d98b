/*
 * Converts between Excel's date forms and OLE day numbers, and formats cell values as text.
 * read_int and read_time split an ISO text into calendar parts and a fraction of a day, which
 * ole_from_civil joins through days_from_civil. format_ole_date goes back through civil_from_days
 * after rounding to the second.
 */
#include "formats/sheet/cell_values.h"

#include "formats/ole_date.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tabulon::sheet {
namespace {

constexpr long kOleEpochFromUnix = -25569;  // 1899-12-30 in days from 1970-01-01

bool read_int(std::string_view text, size_t pos, size_t digits, int& out) {
    if (pos + digits > text.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

// "hh:mm:ss[.fff]" at pos to a fraction of a day; the rest of the text may only be a zone "Z".
bool read_time(std::string_view text, size_t pos, double& fraction) {
    int h, m, s;
    if (!read_int(text, pos, 2, h) || text.size() < pos + 8 || text[pos + 2] != ':' ||
        !read_int(text, pos + 3, 2, m) || text[pos + 5] != ':' || !read_int(text, pos + 6, 2, s))
        return false;
    double seconds = s;
    size_t end = pos + 8;
    if (end < text.size() && text[end] == '.') {
        size_t digits_end = end + 1;
        while (digits_end < text.size() && text[digits_end] >= '0' && text[digits_end] <= '9')
            ++digits_end;
        double part = 0;
        std::from_chars(text.data() + end, text.data() + digits_end, part);
        seconds += part;
        end = digits_end;
    }
    // Anything after the seconds other than exactly "Z", such as an offset "+02:00" or a trailing
    // space, rejects the whole text.
    if (end < text.size() && text.substr(end) != "Z") return false;
    // Hour 24 and second 60 pass this check; "12:00:00" gives 43200 / 86400 = 0.5.
    if (h > 24 || m > 59 || seconds >= 61) return false;
    fraction = (h * 3600 + m * 60 + seconds) / 86400.0;
    return true;
}

}  // namespace

double ole_from_civil(int year, int month, int day, int hour, int minute, double second) {
    // Subtracting the negative epoch adds 25569: 1970-01-01, day 0 from days_from_civil, becomes
    // day number 25569.
    const long days = days_from_civil(year, unsigned(month), unsigned(day)) - kOleEpochFromUnix;
    return double(days) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

double excel_serial_to_ole(double serial, bool date1904) {
    // 1904-01-01 is day number 1462, so serial 0 in the 1904 system lands there, with no leap-day
    // correction.
    if (date1904) return serial + 1462;
    if (serial >= 61 || serial < 1) return serial;
    if (serial >= 60) return serial;  // the false 1900-02-29 read as the 28th
    // Serials 1..59: serial 1 becomes 2 (1900-01-01) and serial 59 becomes 60 (1900-02-28).
    return serial + 1;
}

bool parse_iso_datetime(std::string_view text, double& ole) {
    double fraction = 0;
    // A colon as the third character means a time alone, which becomes a fraction of day 0.
    if (text.size() >= 8 && text[2] == ':') {
        if (!read_time(text, 0, fraction)) return false;
        ole = fraction;
        return true;
    }
    int y, m, d;
    if (!read_int(text, 0, 4, y) || text.size() < 10 || text[4] != '-' ||
        !read_int(text, 5, 2, m) || text[7] != '-' || !read_int(text, 8, 2, d))
        return false;
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    if (text.size() > 10) {
        if ((text[10] != 'T' && text[10] != ' ') || !read_time(text, 11, fraction)) return false;
    }
    ole = ole_from_civil(y, m, d) + fraction;
    return true;
}

std::string format_ole_date(double ole) {
    // Round to the second first, so 23:59:59.7 moves to the next day rather than to "24:00:00".
    const double total_seconds = std::round(ole * 86400.0);
    // Floor, not truncation, keeps the time of day positive for negative numbers: -0.25 gives days
    // -1 and 64800 seconds, so the result is 1899-12-29 18:00:00.
    long days = long(std::floor(total_seconds / 86400.0));
    long seconds = long(total_seconds - double(days) * 86400.0);
    int y, m, d;
    civil_from_days(days + kOleEpochFromUnix, y, m, d);
    char buffer[128];
    if (seconds == 0) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, m, d);
    } else if (days == 0) {
        std::snprintf(buffer, sizeof buffer, "%02ld:%02ld:%02ld", seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02ld:%02ld:%02ld", y, m, d,
                      seconds / 3600, seconds / 60 % 60, seconds % 60);
    }
    return buffer;
}

std::string format_number(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // and -0
    char buffer[64];
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e15);
    // With no precision given, to_chars writes the shortest text that reads back exactly, in the
    // chosen notation.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                plain ? std::chars_format::fixed : std::chars_format::scientific);
    return std::string(buffer, result.ptr);
}

size_t utf16_length(std::string_view utf8) {
    // A 2-byte "é" counts 1 and a 4-byte character counts 2, matching their UTF-16 code units.
    size_t count = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) ++count;      // a lead byte starts a character
        if ((c & 0xF8) == 0xF0) ++count;      // four-byte sequences need a surrogate pair
    }
    return count;
}

}  // namespace tabulon::sheet
