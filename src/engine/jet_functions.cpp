// The SQLite functions behind the Jet function table (jet_function_table.cpp) and the helpers
// the translation calls: jet_num (text read as a number for mixed comparisons), jet_concat (&),
// jet_like (Like), jet_convert (type changes), jet_pow (^). Null in gives Null out unless Jet
// says otherwise (Nz, IsNull, IIf, &).
#include "engine/jet_functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

#include "engine/jet_collation.h"
#include "engine/jet_types.h"
#include "engine/jet_values.h"

namespace tabulon::engine {
namespace {

// ---- argument helpers -------------------------------------------------------------------

bool any_null(int argc, sqlite3_value** argv) {
    // Only the first argc values are checked, so f_mid passes 2 here to leave its optional length
    // out of the Null test.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

// Integers are rendered with to_string and floats with number_text. Null becomes an empty string.
// Text and anything else are read through sqlite3_value_text using the byte length, so embedded
// NUL bytes are kept.
std::string text_of(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return number_text(sqlite3_value_double(v));
    case SQLITE_NULL: return std::string();
    default: {
        const unsigned char* t = sqlite3_value_text(v);
        return std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_value_bytes(v)));
    }
    }
}

// The number a value reads as; false for Null and text that is no number.
bool number_of(sqlite3_value* v, double& out) {
    // Integers and floats are taken as they are, and text goes through parse_number_text. Null and
    // blobs give false, so every caller decides what a non-number means (an error, Null or 0).
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = double(sqlite3_value_int64(v)); return true;
    case SQLITE_FLOAT: out = sqlite3_value_double(v); return true;
    case SQLITE_TEXT: {
        auto n = parse_number_text(text_of(v));
        if (!n) return false;
        out = *n;
        return true;
    }
    default: return false;
    }
}

// A date in Jet's range, from a date text or a day number; a number beyond the range is no date.
bool date_of(sqlite3_value* v, double& out) {
    // Text is tried as a date text first, then as a number. A text such as "45000" that
    // parse_date_text rejects is still a date if its number lies in [kFirstDay, kEndDay); the
    // upper bound is exclusive.
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        if (auto d = parse_date_text(text_of(v))) {
            out = *d;
            return true;
        }
    }
    return number_of(v, out) && out >= kFirstDay && out < kEndDay;
}

// Byte offsets of UTF-8 characters.
size_t char_count(const std::string& s) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "héllo" is
    // 6 bytes but counts as 5.
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Returns the byte offset just past the first chars characters, or s.size() when the text is
// shorter. For example, in "héllo" with chars 2, h moves i to 1, then é moves it to 2 and skips
// its continuation byte, so the result is 3.
size_t byte_of_char(const std::string& s, size_t chars) {
    size_t i = 0;
    while (i < s.size() && chars > 0) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        --chars;
    }
    return i;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is required because s is usually a local
// that dies on return.
void result_text(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

// A whole value below 9e15 in magnitude is returned as an integer, so 3.0 shows as 3. That bound
// stays below 2^53, where a double still holds every integer exactly. NaN fails the equality and
// stays a double.
void result_number(sqlite3_context* ctx, double v) {
    if (v == std::trunc(v) && std::fabs(v) < 9e15) sqlite3_result_int64(ctx, int64_t(v));
    else sqlite3_result_double(ctx, v);
}

// Expands to code that uses the enclosing function's ctx, argc and argv, so it only works inside
// the registered callbacks with those parameter names.
#define NULL_IN_NULL_OUT                 \
    if (any_null(argc, argv)) {           \
        sqlite3_result_null(ctx);         \
        return;                           \
    }

// On failure the error result is already set. The caller must return at once without setting
// another result.
bool need_number(sqlite3_context* ctx, sqlite3_value* v, double& out) {
    if (number_of(v, out)) return true;
    sqlite3_result_error(ctx, ("the value \"" + text_of(v) + "\" is not a number").c_str(), -1);
    return false;
}

// ---- text -----------------------------------------------------------------------------

void f_left(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The count is clamped to [0, 1e9] and its fraction dropped by the size_t conversion. For
    // example, Left("héllo", 2) gives "hé", and a negative count gives "".
    NULL_IN_NULL_OUT
    const std::string s = text_of(argv[0]);
    double n;
    if (!need_number(ctx, argv[1], n)) return;
    result_text(ctx, s.substr(0, byte_of_char(s, size_t(std::clamp(n, 0.0, 1e9)))));
}

void f_right(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    const std::string s = text_of(argv[0]);
    double n;
    if (!need_number(ctx, argv[1], n)) return;
    // Counts in characters, not bytes. For example, Right("héllo", 2) has total 5 and keep 2, so
    // it starts at character 3 (byte 4) and returns "lo".
    const size_t total = char_count(s);
    const size_t keep = std::min(total, size_t(std::clamp(n, 0.0, 1e9)));
    result_text(ctx, s.substr(byte_of_char(s, total - keep)));
}

void f_mid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Only the text and start are tested for Null. A Null length leaves len at 1e18, which means
    // the rest of the text.
    if (any_null(2, argv)) return sqlite3_result_null(ctx);
    const std::string s = text_of(argv[0]);
    double start, len = 1e18;
    if (!need_number(ctx, argv[1], start)) return;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL && !need_number(ctx, argv[2], len))
        return;
    // A start below 1 acts as 1, so Mid(s, 0) returns the same as Mid(s, 1).
    start = std::clamp(start, 1.0, 1e9);
    const size_t from = byte_of_char(s, size_t(start) - 1);
    const std::string rest = s.substr(from);
    // The length is clamped to [0, 1e15] before the cast to size_t, so a negative length gives "".
    result_text(ctx, rest.substr(0, byte_of_char(rest, size_t(std::max(0.0, std::min(len, 1e15))))));
}

void f_len(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    sqlite3_result_int64(ctx, int64_t(char_count(text_of(argv[0]))));
}

// Trims only the space character; tabs and other blanks are kept.
template <bool Left, bool Right>
void f_trim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    std::string s = text_of(argv[0]);
    size_t b = 0, e = s.size();
    if (Left) while (b < e && s[b] == ' ') ++b;
    if (Right) while (e > b && s[e - 1] == ' ') --e;
    result_text(ctx, s.substr(b, e - b));
}

// Changes ASCII letters only. Every byte at or above 0x80 is left as it is, so UTF-8 sequences
// pass through unchanged.
template <bool Upper>
void f_case(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    std::string s = text_of(argv[0]);
    for (char& c : s) {
        if (Upper && c >= 'a' && c <= 'z') c = char(c - 32);
        if (!Upper && c >= 'A' && c <= 'Z') c = char(c + 32);
    }
    result_text(ctx, s);
}

// In the three-argument form the start comes first, so k shifts the text and search arguments by
// one. Each window of m characters is compared with jet_compare, so case is ignored. For example,
// InStr("Hello", "LL") matches at i = 2 and returns 3. An empty search text matches at the start
// position. A start past n - m returns 0.
void f_instr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    double start = 1;
    int k = 0;
    if (argc == 3) {
        if (!need_number(ctx, argv[0], start)) return;
        k = 1;
    }
    const std::string s = text_of(argv[k]), f = text_of(argv[k + 1]);
    const size_t n = char_count(s), m = char_count(f);
    for (size_t i = size_t(std::clamp(start, 1.0, 1e9)) - 1; i + m <= n; ++i) {
        const size_t b = byte_of_char(s, i);
        const std::string piece = s.substr(b, byte_of_char(s.substr(b), m));
        if (jet_compare(piece, f) == 0) return sqlite3_result_int64(ctx, int64_t(i + 1));
    }
    sqlite3_result_int64(ctx, 0);
}

// Matching is byte for byte, so unlike InStr it respects case. It scans left to right without
// overlap: Replace("aaa", "aa", "b") gives "ba". An empty search text returns the input unchanged,
// which also prevents an endless loop.
void f_replace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    std::string s = text_of(argv[0]);
    const std::string f = text_of(argv[1]), r = text_of(argv[2]);
    if (f.empty()) return result_text(ctx, s);
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, f.size(), f) == 0) {
            out += r;
            i += f.size();
        } else {
            out += s[i++];
        }
    }
    result_text(ctx, out);
}

void f_space(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    double n;
    if (!need_number(ctx, argv[0], n)) return;
    // The count is clamped to [0, 65535] before the string is built.
    result_text(ctx, std::string(size_t(std::max(0.0, std::min(n, 65535.0))), ' '));
}

// Spaces and tabs are removed everywhere before the number is read, so "1 2 3" gives 123. A text
// with no numeric prefix gives 0, not an error.
void f_val(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    std::string s;
    for (char c : text_of(argv[0]))
        if (c != ' ' && c != '\t') s += c;
    const size_t length = number_prefix_length(s);
    if (length == 0) return result_number(ctx, 0);
    const auto n = parse_number_text(std::string_view(s).substr(0, length));
    if (!n) return sqlite3_result_error(ctx, "overflow", -1);  // digits beyond a Double's range
    result_number(ctx, *n);
}

void f_str(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    double n;
    if (!need_number(ctx, argv[0], n)) return;
    // Zero counts as non-negative, so Str(0) is " 0".
    result_text(ctx, (n >= 0 ? " " : "") + number_text(n));
}

void f_cstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    result_text(ctx, text_of(argv[0]));
}

// nearbyint rounds in the current rounding mode, which by default is to nearest with halves to
// even: 2.5 gives 2 and 3.5 gives 4. The 9.2e18 bound keeps the cast within int64_t, and the
// negated test also sends NaN to the overflow error. CInt shares this function, so it is held to
// the same bound.
void f_clng(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    double n;
    if (!need_number(ctx, argv[0], n)) return;
    if (!(std::fabs(n) < 9.2e18)) return sqlite3_result_error(ctx, "overflow", -1);
    sqlite3_result_int64(ctx, int64_t(std::nearbyint(n)));
}

void f_cdbl(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    double n;
    if (!need_number(ctx, argv[0], n)) return;
    // CDbl, CSng and CCur all run this function and always return a double.
    sqlite3_result_double(ctx, n);
}

void f_cdate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    double d;
    // Uses the same rules as date_of: a date text, or a number of days within Jet's range.
    if (!date_of(argv[0], d)) {
        sqlite3_result_error(ctx, ("the value \"" + text_of(argv[0]) + "\" is not a date").c_str(), -1);
        return;
    }
    sqlite3_result_double(ctx, d);
}

void f_cbool(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    double n;
    if (!need_number(ctx, argv[0], n)) return;
    // Jet's True is -1. Text that is not a number is an error rather than False.
    sqlite3_result_int(ctx, n != 0 ? -1 : 0);
}

void f_iif(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    double n = 0;
    // The first argument is true only when it reads as a non-zero number. Null, or text that is
    // not a number, selects the third argument. Both branches have already been evaluated by
    // SQLite before this runs.
    const bool yes = number_of(argv[0], n) && n != 0;
    sqlite3_result_value(ctx, argv[yes ? 1 : 2]);
}

void f_isnull(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? -1 : 0);
}

void f_nz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Any non-Null value is returned as it is, with its SQLite type, which is why the table takes
    // Nz's result type from its argument.
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) return sqlite3_result_value(ctx, argv[0]);
    if (argc == 2) return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

// ---- dates ----------------------------------------------------------------------------

template <int Part>
void f_datepart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Part indexes parts (0 year to 5 second), and 6 selects the weekday. For the weekday, day 0
    // gives (0 + 6) % 7 = 6, plus 1 = 7 (Saturday). The second % 7 keeps negative day numbers in
    // range: day -1 gives 5 + 1 = 6 (Friday).
    NULL_IN_NULL_OUT
    double d;
    if (!date_of(argv[0], d)) {
        sqlite3_result_error(ctx, ("the value \"" + text_of(argv[0]) + "\" is not a date").c_str(), -1);
        return;
    }
    const CivilTime t = civil_time(d);
    const int parts[] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    if (Part == 6) {
        const int64_t days = int64_t(std::floor(d));
        sqlite3_result_int(ctx, int(((days + 6) % 7 + 7) % 7) + 1);  // 1899-12-30 was a Saturday
        return;
    }
    sqlite3_result_int(ctx, parts[Part]);
}

// Reads the local time with the POSIX localtime_r and converts it to a day number with ole_date.
// Without the time, the result is midnight of today.
double now_ole(bool with_time) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return ole_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    with_time ? local.tm_hour : 0, with_time ? local.tm_min : 0,
                    with_time ? local.tm_sec : 0);
}

// Both are registered as not deterministic, so SQLite does not treat their result as fixed for
// equal inputs.
void f_date(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, now_ole(false)); }
void f_now(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, now_ole(true)); }

void f_dateserial(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    double y, m, d;
    if (!need_number(ctx, argv[0], y) || !need_number(ctx, argv[1], m) || !need_number(ctx, argv[2], d))
        return;
    // These bounds keep the int conversions below in range.
    if (std::fabs(y) > 1e4 || std::fabs(m) > 1e6 || std::fabs(d) > 1e7)
        return sqlite3_result_error(ctx, "DateSerial: date out of range", -1);
    // The month is made 0-based and spills whole years into yy, with floor division for negatives.
    // For example, month 14 gives mm 13, so yy + 1 and February. Month 0 gives mm -1, so (-12)/12
    // = -1 and December of the year before. The day is added as an offset, so day 0 is the last
    // day of the previous month.
    int yy = int(y), mm = int(m) - 1;
    yy += mm >= 0 ? mm / 12 : (mm - 11) / 12;
    mm = ((mm % 12) + 12) % 12;
    sqlite3_result_double(ctx, ole_date(yy, mm + 1, 1) + (d - 1));
}

// Day-of-month overflow is clamped to the target month's length, with the Gregorian leap rule:
// January 31 plus one month gives February 28, or 29 in a leap year. The time-of-day fraction is
// carried over unchanged.
double add_months(double date, int months) {
    const CivilTime t = civil_time(date);
    int total = t.year * 12 + (t.month - 1) + months;
    int y = total / 12, m = total % 12 + 1;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int dmax = days[m - 1] + (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0));
    const double frac = std::fabs(date - std::trunc(date));
    return ole_date(y, m, std::min(t.day, dmax)) + frac;
}

void f_dateadd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    const std::string unit = ascii_lower(text_of(argv[0]));
    double n, d;
    if (!need_number(ctx, argv[1], n)) return;
    if (!date_of(argv[2], d)) return sqlite3_result_error(ctx, "DateAdd needs a date", -1);
    // These bounds keep int(n) * 12 within int and the resulting date near Jet's range.
    if (std::fabs(n) > 1e7 || std::fabs(d) > 3e6)
        return sqlite3_result_error(ctx, "DateAdd: date out of range", -1);
    double r;
    // The interval text was lowercased, so "YYYY" works. y and w add days like d. h, n and s add
    // fractions of a day. n is truncated toward zero first, so adding 1.9 days adds 1.
    if (unit == "yyyy") r = add_months(d, int(n) * 12);
    else if (unit == "q") r = add_months(d, int(n) * 3);
    else if (unit == "m") r = add_months(d, int(n));
    else if (unit == "d" || unit == "y" || unit == "w") r = d + std::trunc(n);
    else if (unit == "ww") r = d + 7 * std::trunc(n);
    else if (unit == "h") r = d + std::trunc(n) / 24.0;
    else if (unit == "n") r = d + std::trunc(n) / 1440.0;
    else if (unit == "s") r = d + std::trunc(n) / 86400.0;
    else return sqlite3_result_error(ctx, ("unknown DateAdd interval \"" + unit + "\"").c_str(), -1);
    sqlite3_result_double(ctx, r);
}

void f_datediff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    const std::string unit = ascii_lower(text_of(argv[0]));
    double a, b;
    if (!date_of(argv[1], a) || !date_of(argv[2], b))
        return sqlite3_result_error(ctx, "DateDiff needs two dates", -1);
    const CivilTime x = civil_time(a), y = civil_time(b);
    int64_t r;
    // Counts calendar boundaries crossed, not elapsed time: from 2019-12-31 to 2020-01-01 "yyyy"
    // gives 1. ww is whole days divided by 7, truncated toward zero. s uses llround to absorb
    // floating error in the time fraction.
    if (unit == "yyyy") r = y.year - x.year;
    else if (unit == "q") r = (y.year * 4 + (y.month - 1) / 3) - (x.year * 4 + (x.month - 1) / 3);
    else if (unit == "m") r = (y.year * 12 + y.month) - (x.year * 12 + x.month);
    else if (unit == "d" || unit == "y" || unit == "w") r = int64_t(std::floor(b)) - int64_t(std::floor(a));
    else if (unit == "ww") r = (int64_t(std::floor(b)) - int64_t(std::floor(a))) / 7;
    else if (unit == "h") r = int64_t(std::floor(b * 24)) - int64_t(std::floor(a * 24));
    else if (unit == "n") r = int64_t(std::floor(b * 1440)) - int64_t(std::floor(a * 1440));
    else if (unit == "s") r = std::llround(b * 86400) - std::llround(a * 86400);
    else return sqlite3_result_error(ctx, ("unknown DateDiff interval \"" + unit + "\"").c_str(), -1);
    sqlite3_result_int64(ctx, r);
}

void f_format(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const std::string fmt = argc == 2 ? ascii_lower(text_of(argv[1])) : "";
    double d;
    // The date path is taken only when the format mentions yy or names a date format and the value
    // reads as a date. Only four patterns are written field by field, and every other date format
    // falls back to date_text.
    if (!fmt.empty() && (fmt.find("yy") != std::string::npos || fmt == "short date" ||
                         fmt == "long date" || fmt == "general date") && date_of(argv[0], d)) {
        const CivilTime t = civil_time(d);
        char buf[64];
        if (fmt == "yyyymmdd") std::snprintf(buf, sizeof buf, "%04d%02d%02d", t.year, t.month, t.day);
        else if (fmt == "yyyy/mm/dd") std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", t.year, t.month, t.day);
        else if (fmt == "yyyy") std::snprintf(buf, sizeof buf, "%04d", t.year);
        else if (fmt == "yyyy-mm") std::snprintf(buf, sizeof buf, "%04d-%02d", t.year, t.month);
        else return result_text(ctx, date_text(d));
        return result_text(ctx, buf);
    }
    if (!fmt.empty() && number_of(argv[0], d)) {
        const size_t dot = fmt.find('.');
        // A format made only of 0, #, . and , sets the number of decimals from the characters
        // after the dot. For example, "0.00" with 3.14159 gives "3.14". Any other format, and a
        // value that is not a number, falls through to the plain text of the value.
        if (fmt.find_first_not_of("0#.,") == std::string::npos) {
            const int decimals = dot == std::string::npos ? 0 : int(fmt.size() - dot - 1);
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*f", decimals, d);
            return result_text(ctx, buf);
        }
    }
    result_text(ctx, text_of(argv[0]));
}

// ---- numbers --------------------------------------------------------------------------

void f_int(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    double n;
    if (!need_number(ctx, argv[0], n)) return;
    // Int floors while Fix truncates: Int(-2.5) is -3 and Fix(-2.5) is -2.
    result_number(ctx, std::floor(n));
}

void f_fix(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    double n;
    if (!need_number(ctx, argv[0], n)) return;
    result_number(ctx, std::trunc(n));
}

void f_round(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    double n, places = 0;
    if (!need_number(ctx, argv[0], n)) return;
    if (argc == 2 && !need_number(ctx, argv[1], places)) return;
    // The places are clamped to [-15, 15]. With the default rounding mode, halves go to even:
    // Round(2.5) is 2, and Round(0.125, 2) scales to 12.5, rounds to 12 and gives 0.12.
    const double scale = std::pow(10.0, int(std::clamp(places, -15.0, 15.0)));
    sqlite3_result_double(ctx, std::nearbyint(n * scale) / scale);
}

void f_sgn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    double n;
    if (!need_number(ctx, argv[0], n)) return;
    sqlite3_result_int(ctx, n > 0 ? 1 : n < 0 ? -1 : 0);
}

void f_sqr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    double n;
    if (!need_number(ctx, argv[0], n)) return;
    if (n < 0) return sqlite3_result_error(ctx, "Sqr of a negative number", -1);
    sqlite3_result_double(ctx, std::sqrt(n));
}

void f_pow(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    double a, b;
    if (!need_number(ctx, argv[0], a) || !need_number(ctx, argv[1], b)) return;
    // Results go through result_number, so 2 ^ 3 comes back as the integer 8.
    result_number(ctx, std::pow(a, b));
}

// ---- helpers the translation calls ------------------------------------------------------

// A text as a number for comparison with a number: the number, or Null (no match).
void f_num(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    double n;
    // Numbers pass through untouched. Text that does not read as a number, and blobs, become Null,
    // so the comparison it feeds never matches.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER || sqlite3_value_type(argv[0]) == SQLITE_FLOAT)
        return sqlite3_result_value(ctx, argv[0]);
    if (!number_of(argv[0], n)) return sqlite3_result_null(ctx);
    result_number(ctx, n);
}

// A text as a date for comparison with a date: the day number, or Null (no match).
void f_datenum(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    double d;
    // Numbers are taken as day numbers without the range check that date_of applies to them.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER || sqlite3_value_type(argv[0]) == SQLITE_FLOAT)
        return sqlite3_result_value(ctx, argv[0]);
    if (!date_of(argv[0], d)) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, d);
}

// a & b & ...: Null counts as ""; the result is Null only when every operand is.
void f_concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string out;
    bool all_null = true;
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) continue;
        all_null = false;
        out += text_of(argv[i]);
    }
    if (all_null) return sqlite3_result_null(ctx);
    result_text(ctx, out);
}

void f_like(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IN_NULL_OUT
    sqlite3_result_int(ctx, jet_like(text_of(argv[0]), text_of(argv[1])) ? 1 : 0);
}

// jet_convert(value, type code, text size): the value a column of that type holds, or an error.
void f_convert(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Wraps the SQLite value in a Value, asks convert_value for the column type given by the
    // integer code and text size, and maps the result back. Blob results are written from the
    // Value's text bytes. On failure the error text comes from convert_value.
    Value v;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: return sqlite3_result_null(ctx);
    case SQLITE_INTEGER: v = Value::integer(sqlite3_value_int64(argv[0])); break;
    case SQLITE_FLOAT: v = Value::real(sqlite3_value_double(argv[0])); break;
    case SQLITE_BLOB:
        v = Value::blob(std::string(static_cast<const char*>(sqlite3_value_blob(argv[0])),
                                    size_t(sqlite3_value_bytes(argv[0]))));
        break;
    default: v = Value::text(text_of(argv[0]));
    }
    Field to;
    to.type = FieldType(sqlite3_value_int(argv[1]));
    to.size = sqlite3_value_int(argv[2]);
    Value out;
    std::string why;
    if (!convert_value(v, to, out, why)) return sqlite3_result_error(ctx, why.c_str(), -1);
    switch (out.kind()) {
    case Value::Kind::null: return sqlite3_result_null(ctx);
    case Value::Kind::integer: return sqlite3_result_int64(ctx, out.as_integer());
    case Value::Kind::real: return sqlite3_result_double(ctx, out.as_real());
    case Value::Kind::text: return result_text(ctx, out.as_text());
    case Value::Kind::blob:
        return sqlite3_result_blob(ctx, out.as_text().data(), int(out.as_text().size()),
                                   SQLITE_TRANSIENT);
    }
}

// First and Last: the value of the first or last row fed to the group.
template <bool Last>
void agg_step(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // SQLite zero-fills the aggregate context on first allocation, so *slot starts as nullptr.
    // First keeps the first copy it makes. Last frees the previous copy and keeps a new one. A
    // Null argument is copied too, so a group whose first row is Null gives Null for First.
    auto** slot = static_cast<sqlite3_value**>(sqlite3_aggregate_context(ctx, sizeof(sqlite3_value*)));
    if (!slot) return;
    if (*slot && !Last) return;
    sqlite3_value_free(*slot);
    *slot = sqlite3_value_dup(argv[0]);
}

void agg_final(sqlite3_context* ctx) {
    // Asking for size 0 returns null when no row was stepped, which makes an empty group give
    // Null. sqlite3_result_value copies the value, so the duplicate can be freed right after.
    auto** slot = static_cast<sqlite3_value**>(sqlite3_aggregate_context(ctx, 0));
    if (!slot || !*slot) return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, *slot);
    sqlite3_value_free(*slot);
}

using Scalar = void (*)(sqlite3_context*, int, sqlite3_value**);

// One scalar function to register. The name must match a sqlite_name in the function table.
struct Registration {
    const char* name;
    int args;  // -1 any
    Scalar fn;
    bool deterministic;
};

// An argument count of -1 lets SQLite pass any number of arguments; those functions read argc
// themselves.
const Registration kScalars[] = {
    {"jet_left", 2, f_left, true},          {"jet_right", 2, f_right, true},
    {"jet_mid", -1, f_mid, true},           {"jet_len", 1, f_len, true},
    {"jet_trim", 1, f_trim<true, true>, true}, {"jet_ltrim", 1, f_trim<true, false>, true},
    {"jet_rtrim", 1, f_trim<false, true>, true}, {"jet_ucase", 1, f_case<true>, true},
    {"jet_lcase", 1, f_case<false>, true},  {"jet_instr", -1, f_instr, true},
    {"jet_replace", 3, f_replace, true},    {"jet_space", 1, f_space, true},
    {"jet_val", 1, f_val, true},            {"jet_str", 1, f_str, true},
    {"jet_cstr", 1, f_cstr, true},          {"jet_clng", 1, f_clng, true},
    {"jet_cdbl", 1, f_cdbl, true},          {"jet_cdate", 1, f_cdate, true},
    {"jet_cbool", 1, f_cbool, true},        {"jet_iif", 3, f_iif, true},
    {"jet_isnull", 1, f_isnull, true},      {"jet_nz", -1, f_nz, true},
    {"jet_year", 1, f_datepart<0>, true},   {"jet_month", 1, f_datepart<1>, true},
    {"jet_day", 1, f_datepart<2>, true},    {"jet_hour", 1, f_datepart<3>, true},
    {"jet_minute", 1, f_datepart<4>, true}, {"jet_second", 1, f_datepart<5>, true},
    {"jet_weekday", 1, f_datepart<6>, true}, {"jet_date", 0, f_date, false},
    {"jet_now", 0, f_now, false},           {"jet_dateserial", 3, f_dateserial, true},
    {"jet_dateadd", 3, f_dateadd, true},    {"jet_datediff", 3, f_datediff, true},
    {"jet_format", -1, f_format, true},     {"jet_int", 1, f_int, true},
    {"jet_fix", 1, f_fix, true},            {"jet_round", -1, f_round, true},
    {"jet_sgn", 1, f_sgn, true},            {"jet_sqr", 1, f_sqr, true},
    {"jet_num", 1, f_num, true},            {"jet_datenum", 1, f_datenum, true},            {"jet_concat", -1, f_concat, true},
    {"jet_like", 2, f_like, true},          {"jet_pow", 2, f_pow, true},          {"jet_convert", 3, f_convert, true},
};

}  // namespace

// Registers every scalar in kScalars with UTF-8 text and, where flagged, SQLITE_DETERMINISTIC. It
// then registers jet_first and jet_last as one-argument aggregates, with a step and final callback
// and no scalar callback.
void register_jet_functions(sqlite3* db) {
    for (const Registration& r : kScalars)
        sqlite3_create_function_v2(db, r.name, r.args,
                                   SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   nullptr, r.fn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "jet_first", 1, SQLITE_UTF8, nullptr, nullptr, agg_step<false>,
                               agg_final, nullptr);
    sqlite3_create_function_v2(db, "jet_last", 1, SQLITE_UTF8, nullptr, nullptr, agg_step<true>,
                               agg_final, nullptr);
}

}  // namespace tabulon::engine
