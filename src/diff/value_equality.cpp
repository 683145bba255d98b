/*
 * Decides whether two cell texts count as unchanged. Both texts are first cleaned under the
 * options, then compared as text (case-insensitively through the Jet collation when asked).
 * Failing that, both are parsed as exact decimals and compared by value. Parsing normalizes digits
 * and exponent, so "10", "10.0" and "1E1" compare equal without floating-point rounding.
 */
#include "diff/value_equality.h"

#include <optional>
#include <string>

#include "engine/jet_collation.h"

namespace tabulon::diff {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number held exactly: value = (negative ? -1 : 1) * digits * 10^exponent, digits
// without leading or trailing zeros (empty for zero). Exact, so long identifiers such as
// 18-digit numbers never compare equal through rounding.
struct ExactDecimal {
    bool negative = false;
    std::string digits;
    long exponent = 0;
    bool operator==(const ExactDecimal&) const = default;
};

std::optional<ExactDecimal> read_plain_decimal(std::string_view t) {
    ExactDecimal d;
    size_t i = 0;
    // A lone "-" fails below because no integer digits follow it.
    if (i < t.size() && t[i] == '-') d.negative = true, ++i;
    const size_t int_start = i;
    while (i < t.size() && is_digit(t[i])) ++i;
    const size_t int_len = i - int_start;
    // A leading zero is refused unless it is the only integer digit, so "0.5" is accepted and "01"
    // is not; ".5" fails because it has no integer digits.
    if (int_len == 0 || (int_len > 1 && t[int_start] == '0')) return std::nullopt;
    d.digits.assign(t.substr(int_start, int_len));
    if (i < t.size() && t[i] == '.') {
        const size_t frac_start = ++i;
        while (i < t.size() && is_digit(t[i])) ++i;
        // A point must be followed by a digit, so "1." is refused.
        if (i == frac_start) return std::nullopt;
        d.digits.append(t.substr(frac_start, i - frac_start));
        d.exponent -= long(i - frac_start);
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool negative_exponent = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative_exponent = t[i++] == '-';
        const size_t exp_start = i;
        long e = 0;
        while (i < t.size() && is_digit(t[i])) {
            // Digits past the cap are still consumed but no longer grow e, which keeps the long
            // from overflowing.
            if (e < 100000000) e = e * 10 + (t[i] - '0');
            ++i;
        }
        if (i == exp_start) return std::nullopt;
        d.exponent += negative_exponent ? -e : e;
    }
    if (i != t.size()) return std::nullopt;
    // Normalizing "10.0": the digits are "100" and the exponent -1. No leading zeros are cut, and
    // two trailing zeros raise the exponent to 1, giving "1"×10^1, which matches "1E1".
    const size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) return ExactDecimal{};  // every zero, -0 too
    d.digits.erase(0, first);
    const size_t last = d.digits.find_last_not_of('0');
    d.exponent += long(d.digits.size() - 1 - last);
    d.digits.erase(last + 1);
    return d;
}

bool same_text(std::string_view a, std::string_view b, bool ignore_case) {
    return ignore_case ? engine::jet_compare(a, b) == 0 : a == b;
}

}  // namespace

bool is_plain_decimal(std::string_view text) { return read_plain_decimal(text).has_value(); }

bool values_equal(std::string_view old_text, std::string_view new_text, const DiffOptions& options) {
    std::string a, b;
    // Both texts are cleaned under the same options, so trimming and width folding apply to the
    // text match and to the numeric match alike.
    append_clean_text(old_text, options.cleanup(), a);
    append_clean_text(new_text, options.cleanup(), b);
    if (same_text(a, b, options.ignore_case)) return true;
    const auto x = read_plain_decimal(a);
    if (!x) return false;
    const auto y = read_plain_decimal(b);
    return y && *x == *y;
}

}  // namespace tabulon::diff
