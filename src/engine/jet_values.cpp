/*
 * Holds the engine's value rules. Dates are OLE day numbers, built by ole_date and split back by
 * civil_time. Text is read as a date or a number, and numbers and dates are written back as text.
 * convert_value applies these to a single value for ALTER COLUMN and reports a readable reason
 * when the value does not fit the target type. The file's helpers (read_int, valid_date,
 * value_as_number, integer_range) feed parse_date_text and convert_value.
 */
#include "engine/jet_values.h"

#include "formats/ascii_text.h"
#include "formats/ole_date.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tabulon::engine {
namespace {

constexpr int64_t kOleEpoch = -25569;  // 1899-12-30 in days from 1970-01-01


// Reads at most max_digits digits and consumes them from s; returns false when no digit was read,
// and leaves s unchanged in that case.
bool read_int(std::string_view& s, int& out, int max_digits) {
    int n = 0, digits = 0;
    while (!s.empty() && s.front() >= '0' && s.front() <= '9' && digits < max_digits) {
        n = n * 10 + (s.front() - '0');
        s.remove_prefix(1);
        ++digits;
    }
    out = n;
    return digits > 0;
}

// The table allows February 29 so the leap-year rule can decide it separately; for example,
// 1900-02-29 fails and 2000-02-29 passes.
bool valid_date(int y, int m, int d) {
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > days[m - 1]) return false;
    if (m == 2 && d == 29) return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return true;
}

}  // namespace

// Adding the fraction for dates before 1899-12-30 would move them toward the epoch.
double ole_date(int year, int month, int day, int hour, int minute, double second) {
    // Shifts days-since-1970 to days-since-1899-12-30; for example, 1970-01-01 gives 0 - (-25569)
    // = 25569.
    const double days = double(days_from_civil(year, unsigned(month), unsigned(day)) - kOleEpoch);
    // For example, 1899-12-29 12:00 gives days -1 and fraction 0.5, so the result is -1.5.
    const double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before 1899-12-30 the fraction counts away from zero, as in Jet and Excel.
    return days < 0 ? days - fraction : days + fraction;
}

// Inverse of ole_date: the integer part is the day, and the absolute fractional part is the time.
CivilTime civil_time(double ole) {
    // Also catches NaN, which fails both comparisons and, not being greater than 0, maps to the
    // low end.
    if (!(ole > -700000.0 && ole < 3000000.0)) ole = ole > 0 ? 2958465.0 : -657434.0;  // 9999, 100
    // trunc moves toward zero, matching ole_date's sign rule; for example, -1.5 gives day -1
    // (1899-12-29) and a time of 12:00.
    double whole = std::trunc(ole);
    double fraction = std::fabs(ole - whole);
    // Rounds to whole seconds, so 23:59:59.6 becomes 86400 seconds and is carried below.
    int64_t secs = std::llround(fraction * 86400.0);
    // The carry moves the day away from zero, the same direction the fraction counts.
    if (secs >= 86400) {
        secs -= 86400;
        whole += ole < 0 ? -1 : 1;
    }
    CivilTime t{};
    civil_from_days(int64_t(whole) + kOleEpoch, t.year, t.month, t.day);
    t.hour = int(secs / 3600);
    t.minute = int(secs / 60 % 60);
    t.second = int(secs % 60);
    return t;
}

// Accepts only the date forms listed in the header, with an optional hh:mm or hh:mm:ss after a
// blank.
std::optional<double> parse_date_text(std::string_view text) {
    std::string_view s = trim_blanks(text);
    int a = 0, b = 0, c = 0;
    // The first field takes up to four digits, so both a month and a year can start the text.
    if (!read_int(s, a, 4) || s.empty()) return std::nullopt;
    // Both separators must match, so "2009-06/08" is rejected.
    const char sep = s.front();
    if (sep != '-' && sep != '/' && sep != '.') return std::nullopt;
    s.remove_prefix(1);
    if (!read_int(s, b, 2) || s.empty() || s.front() != sep) return std::nullopt;
    s.remove_prefix(1);
    if (!read_int(s, c, 4)) return std::nullopt;
    int y, m, d;
    // A first field of 100 or more is taken as the year. Otherwise the year comes last, and the
    // first two fields are month then day.
    if (a >= 100) y = a, m = b, d = c;   // yyyy-mm-dd, yyyy/m/d
    else y = c, m = a, d = b;            // m/d/yyyy
    // Two-digit years pivot at 30; for example, "6/8/09" gives 2009 and "6/8/45" gives 1945.
    if (y < 100) y += y < 30 ? 2000 : 1900;
    if (!valid_date(y, m, d)) return std::nullopt;
    int hh = 0, mm = 0, ss = 0;
    s = trim_blanks(s);
    if (!s.empty()) {
        // An hour must be followed by a colon and minutes; seconds are optional.
        if (!read_int(s, hh, 2) || s.empty() || s.front() != ':') return std::nullopt;
        s.remove_prefix(1);
        if (!read_int(s, mm, 2)) return std::nullopt;
        if (!s.empty() && s.front() == ':') {
            s.remove_prefix(1);
            if (!read_int(s, ss, 2)) return std::nullopt;
        }
        // Trailing text after the time, or an out-of-range part, rejects the whole text rather
        // than ignoring it.
        if (!trim_blanks(s).empty() || hh > 23 || mm > 59 || ss > 59) return std::nullopt;
    }
    return ole_date(y, m, d, hh, mm, ss);
}

std::optional<double> parse_number_text(std::string_view text) {
    std::string_view s = trim_blanks(text);
    if (s.empty()) return std::nullopt;
    // std::from_chars rejects a leading '+', so it is removed here.
    if (s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Partial reads such as "12abc" are rejected, and so are the infinities and NaN that
    // from_chars accepts.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// For example, "12abc" gives 2, "-.5e3x" gives 5, "1e" gives 1 (a bare exponent is not taken), and
// "." gives 0.
size_t number_prefix_length(std::string_view s) {
    const auto digit = [&](size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
    size_t i = 0, digits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    for (; digit(i); ++i) ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; digit(i); ++i) ++digits;
    // A sign or point with no digit is not a number, so the exponent is never examined in that
    // case.
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        // Only when digits follow does i move past the exponent; otherwise the prefix ends before
        // the 'e'.
        if (digit(j)) {
            while (digit(j)) ++j;
            i = j;
        }
    }
    return i;
}

std::optional<int64_t> whole_int64(double d) {
    // 2^63 is exact as a double; every whole double below it in magnitude converts exactly.
    constexpr double kLimit = 9223372036854775808.0;
    // The negated form also rejects NaN, since every comparison with it is false.
    if (!(d >= -kLimit && d < kLimit) || d != std::trunc(d)) return std::nullopt;
    return int64_t(d);
}

std::string number_text(double v) {
    // Negative zero compares equal to zero, so it also prints as "0".
    if (v == 0) return "0";
    // Whole numbers below 1e15 print as plain digits (3.0 gives "3"); larger or fractional values
    // use to_chars' shortest round-trip form.
    if (std::fabs(v) < 1e15 && v == std::trunc(v)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

// Time parts come from civil_time, so a value a fraction of a second before midnight rounds up to
// the next day with no time shown.
std::string date_text(double ole) {
    const CivilTime t = civil_time(ole);
    char buf[40];
    if (t.hour == 0 && t.minute == 0 && t.second == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                      t.hour, t.minute, t.second);
    return buf;
}

namespace {

// Round half to even, as Jet's CLng and type changes do.
double round_even(double v) { return std::nearbyint(v); }

// Bounds apply to the value after rounding; the default case covers Long.
bool integer_range(FieldType t, double v) {
    switch (t) {
    case FieldType::Byte: return v >= 0 && v <= 255;
    case FieldType::Integer: return v >= -32768 && v <= 32767;
    default: return v >= -2147483648.0 && v <= 2147483647.0;
    }
}

std::string value_as_text(const Value& v, FieldType from_hint) {
    switch (v.kind()) {
    case Value::Kind::integer: return std::to_string(v.as_integer());
    case Value::Kind::real: return number_text(v.as_real());
    default: return v.as_text();
    }
}

// Text that is not numeric may still be a yes/no word: true words give -1, Jet's True, and false
// words give 0. Only the listed spellings count, so "tRUE" gives nothing.
std::optional<double> value_as_number(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::integer: return double(v.as_integer());
    case Value::Kind::real: return v.as_real();
    case Value::Kind::text: {
        if (auto n = parse_number_text(v.as_text())) return n;
        const std::string l = v.as_text();
        if (l == "True" || l == "true" || l == "TRUE" || l == "Yes" || l == "yes") return -1.0;
        if (l == "False" || l == "false" || l == "FALSE" || l == "No" || l == "no") return 0.0;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

}  // namespace

// Checks run in a fixed order: Null passes unchanged, text-holding types take any value as text,
// blob-holding types take bytes, empty text becomes Null, and everything else must read as a
// number.
bool convert_value(const Value& v, const Field& to, Value& out, std::string& why) {
    if (v.is_null()) {
        out = Value::null();
        return true;
    }
    const bool empty_text = v.kind() == Value::Kind::text && v.as_text().empty();
    // Any non-Null value fits a text type as text, so a number becomes text through number_text.
    if (holds_text(to.type)) {
        std::string s = value_as_text(v, to.type);
        if (to.type == FieldType::Text) {
            size_t chars = 0;
            // Counts UTF-8 characters by skipping continuation bytes; for example, "héllo" is 6
            // bytes but 5 characters.
            for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
            if (int(chars) > to.size) {
                why = "the text \"" + s + "\" is longer than " + std::to_string(to.size) +
                      " characters";
                return false;
            }
        }
        out = Value::text(std::move(s));
        return true;
    }
    if (holds_blob(to.type)) {
        // Text and blob values keep their bytes as they are; numbers are stored as their text.
        std::string bytes = v.kind() == Value::Kind::text || v.kind() == Value::Kind::blob
                                ? v.as_text() : value_as_text(v, to.type);
        if (to.type == FieldType::Binary && bytes.size() > 510) {
            why = "a value is longer than 510 bytes";
            return false;
        }
        out = Value::blob(std::move(bytes));
        return true;
    }
    // Reached only for non-text, non-blob targets, so an empty string in a numeric or date column
    // becomes Null instead of an error.
    if (empty_text) {
        out = Value::null();
        return true;
    }
    // Blob bytes are never read as a number.
    if (v.kind() == Value::Kind::blob) {
        why = "binary data cannot become " + std::string(type_name(to.type));
        return false;
    }
    std::optional<double> n;
    // A date column tries calendar text first, then a bare day number such as "40000".
    if (to.type == FieldType::DateTime && v.kind() == Value::Kind::text) {
        n = parse_date_text(v.as_text());
        if (!n) n = parse_number_text(v.as_text());
    } else {
        n = value_as_number(v);
    }
    if (!n) {
        why = "the value \"" + value_as_text(v, to.type) + "\" cannot become " +
              std::string(type_name(to.type));
        return false;
    }
    switch (to.type) {
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: {
        // Halves round to even before the range check; for example, 2.5 gives 2, 3.5 gives 4, and
        // 255.5 gives 256, which is out of range for Byte.
        const double r = round_even(*n);
        if (!integer_range(to.type, r)) {
            why = "the value " + number_text(*n) + " is out of range for " +
                  std::string(type_name(to.type));
            return false;
        }
        out = Value::integer(int64_t(r));
        return true;
    }
    case FieldType::YesNo:
        // Any nonzero value is stored as -1, so 5 and -0.1 both become True.
        out = Value::integer(*n != 0 ? -1 : 0);
        return true;
    case FieldType::Single:
        // A round trip through float keeps only Single precision; for example, 0.1 becomes
        // 0.100000001490116...
        out = Value::real(double(float(*n)));
        return true;
    case FieldType::Currency:
        // Currency keeps four decimals; for example, 1.23456 becomes 1.2346.
        out = Value::real(std::round(*n * 10000.0) / 10000.0);
        return true;
    default:
        // The remaining types, such as Double, DateTime and Decimal, keep the number as a double.
        out = Value::real(*n);
        return true;
    }
}

}  // namespace tabulon::engine
