/*
 * Escapes strings for SpreadsheetML element content or double-quoted attributes, and formats
 * numbers and column letters. append_escaped walks the text byte by byte: ASCII goes through a
 * switch, and each non-ASCII sequence is decoded and written again only if XML 1.0 allows its code
 * point.
 */
#include "formats/xlsx/xml_text_writer.h"

#include <charconv>

#include "formats/xlsx/utf8_writer.h"

namespace tabulon::xlsx::writer {

namespace {

bool xml_char(char32_t c) {
    // Below U+0020 only tab, LF and CR pass; U+FFFE and U+FFFF are dropped as well.
    if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
    return c != 0xFFFE && c != 0xFFFF;
}

bool hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "_x0041_" in a cell would be read by Excel as "A"; its underscore is written as _x005F_.
bool escape_run_at(std::string_view s, size_t i) {
    // This needs the seven bytes "_xHHHH_" starting at i; the underscore at i is already known.
    if (i + 7 > s.size() || s[i + 1] != 'x' || s[i + 6] != '_') return false;
    return hex_digit(s[i + 2]) && hex_digit(s[i + 3]) && hex_digit(s[i + 4]) &&
           hex_digit(s[i + 5]);
}

void append_escaped(std::string& out, std::string_view s, bool attribute) {
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b >= 0x80) {
            // Advancing i is left to next_code_point, so continue skips the ++i below.
            char32_t c = next_code_point(s, i);
            if (xml_char(c)) append_utf8(out, c);
            continue;
        }
        switch (b) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        case '\n': out += attribute ? "&#10;" : "\n"; break;
        case '\t': out += attribute ? "&#9;" : "\t"; break;
        // Example: "_x0041_" in a cell becomes "_x005F_x0041_", which Excel reads back as the
        // literal text. Attributes are left alone.
        case '_': out += !attribute && escape_run_at(s, i) ? "_x005F_" : "_"; break;
        default:
            // Other bytes below 0x20 are dropped.
            if (b >= 0x20) out.push_back(static_cast<char>(b));
        }
        ++i;
    }
}

}  // namespace

void append_xml_text(std::string& out, std::string_view text) { append_escaped(out, text, false); }

void append_xml_attribute(std::string& out, std::string_view text) {
    append_escaped(out, text, true);
}

std::string xml_attribute(std::string_view text) {
    std::string out;
    append_xml_attribute(out, text);
    return out;
}

bool needs_space_preserve(std::string_view t) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return !t.empty() && (space(t.front()) || space(t.back()));
}

void append_number(std::string& out, double value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void append_integer(std::string& out, int64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

std::string column_letters(int index) {
    std::string s;
    // This is bijective base 26. Index 26 gives n = 27 and the letter 26 % 26 = 'A', then n = 1
    // gives 'A', for "AA".
    for (int n = index + 1; n > 0; n = (n - 1) / 26) s.insert(s.begin(), char('A' + (n - 1) % 26));
    return s;
}

}  // namespace tabulon::xlsx::writer
