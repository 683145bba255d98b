#include "formats/text_cleanup.h"

#include <cstdint>

namespace tabulon {
namespace {

// U+3000 and U+FF01..U+FF5E are three bytes in UTF-8: E3 80 80, EF BC 81..EF BD 9E.
bool is_ideographic_space(std::string_view t, size_t i) {
    return i + 2 < t.size() && uint8_t(t[i]) == 0xE3 && uint8_t(t[i + 1]) == 0x80 &&
           uint8_t(t[i + 2]) == 0x80;
}

// The ASCII character of a full-width form at i, or 0.
char full_width_ascii(std::string_view t, size_t i) {
    if (i + 2 >= t.size() || uint8_t(t[i]) != 0xEF) return 0;
    const uint8_t b1 = uint8_t(t[i + 1]), b2 = uint8_t(t[i + 2]);
    if (b2 < 0x80 || b2 > 0xBF) return 0;
    const unsigned code = 0xF000u | (unsigned(b1 & 0x3F) << 6) | unsigned(b2 & 0x3F);
    if (code < 0xFF01 || code > 0xFF5E) return 0;
    return char(code - 0xFEE0);
}

bool is_ascii_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim_ends(std::string_view t) {
    for (;;) {
        if (!t.empty() && is_ascii_blank(t.front())) t.remove_prefix(1);
        else if (is_ideographic_space(t, 0)) t.remove_prefix(3);
        else break;
    }
    for (;;) {
        if (!t.empty() && is_ascii_blank(t.back())) t.remove_suffix(1);
        else if (t.size() >= 3 && is_ideographic_space(t, t.size() - 3)) t.remove_suffix(3);
        else break;
    }
    return t;
}

void append_narrowed(std::string_view t, std::string& out) {
    for (size_t i = 0; i < t.size();) {
        if (is_ideographic_space(t, i)) {
            out.push_back(' ');
            i += 3;
        } else if (const char c = full_width_ascii(t, i)) {
            out.push_back(c);
            i += 3;
        } else {
            out.push_back(t[i++]);
        }
    }
}

}  // namespace

void append_clean_text(std::string_view text, TextCleanup cleanup, std::string& out) {
    // Trimming first is enough: U+3000 counts as a blank, and no other full-width form
    // narrows to one.
    if (cleanup.trim) text = trim_ends(text);
    if (cleanup.width) append_narrowed(text, out);
    else out.append(text);
}

std::string clean_text(std::string_view text, TextCleanup cleanup) {
    std::string out;
    append_clean_text(text, cleanup, out);
    return out;
}

}  // namespace tabulon
