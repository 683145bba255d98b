#include "formats/xls/biff8_records.h"

#include <cstring>

namespace tabulon::xls {

namespace {

void add16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

void add32(std::string& s, uint32_t v) {
    add16(s, static_cast<uint16_t>(v & 0xFFFF));
    add16(s, static_cast<uint16_t>(v >> 16));
}

void add_characters(std::string& s, std::u16string_view text, bool one_byte) {
    for (char16_t c : text) {
        if (one_byte) {
            s.push_back(static_cast<char>(c));
        } else {
            add16(s, static_cast<uint16_t>(c));
        }
    }
}

std::string cell_head(uint16_t row, uint16_t column, uint16_t xf) {
    std::string p;
    add16(p, row);
    add16(p, column);
    add16(p, xf);
    return p;
}

}  // namespace

std::string record(uint16_t type, std::string_view payload) {
    std::string r;
    r.reserve(4 + payload.size());
    add16(r, type);
    add16(r, static_cast<uint16_t>(payload.size()));
    r.append(payload);
    return r;
}

bool fits_one_byte(std::u16string_view s) {
    for (char16_t c : s)
        if (c > 0xFF) return false;
    return true;
}

std::string xl_unicode_string(std::u16string_view s) {
    std::string out;
    bool one = fits_one_byte(s);
    add16(out, static_cast<uint16_t>(s.size()));
    out.push_back(one ? 0 : 1);
    add_characters(out, s, one);
    return out;
}

std::string short_xl_unicode_string(std::u16string_view s) {
    std::string out;
    bool one = fits_one_byte(s);
    out.push_back(static_cast<char>(s.size()));
    out.push_back(one ? 0 : 1);
    add_characters(out, s, one);
    return out;
}

std::string bof(SubstreamType type) {
    std::string p;
    add16(p, 0x0600);  // BIFF8
    add16(p, static_cast<uint16_t>(type));
    add16(p, 0x0DBB);  // build
    add16(p, 0x07CC);  // year
    add32(p, 0);
    add32(p, 0x00000006);  // lowest BIFF version that saved the file
    return record(0x0809, p);
}

std::string eof() { return record(0x000A, {}); }

std::string codepage_utf16() {
    std::string p;
    add16(p, 1200);
    return record(0x0042, p);
}

std::string window1() {
    std::string p;
    for (uint16_t v : {0x0168, 0x001E, 0x3A5C, 0x2328, 0x0038, 0, 0, 1, 0x0258}) add16(p, uint16_t(v));
    return record(0x003D, p);
}

std::string date_mode_1900() {
    std::string p;
    add16(p, 0);
    return record(0x0022, p);
}

std::string font(std::u16string_view name, uint16_t twips, uint8_t charset) {
    std::string p;
    add16(p, twips);
    add16(p, 0);       // no bold, italic, strike-out
    add16(p, 0x7FFF);  // automatic colour
    add16(p, 400);     // normal weight
    add16(p, 0);       // no super- or subscript
    p.push_back(0);    // no underline
    p.push_back(0);    // family
    p.push_back(static_cast<char>(charset));
    p.push_back(0);
    p += short_xl_unicode_string(name);
    return record(0x0031, p);
}

std::string format(uint16_t id, std::u16string_view code) {
    std::string p;
    add16(p, id);
    p += xl_unicode_string(code);
    return record(0x041E, p);
}

// XF payload: font, format, type and parent, alignment (bottom), rotation, indent, used-attribute
// flags, no borders, pattern colours 64/65 (system foreground/background).
static std::string xf(uint16_t format_id, uint16_t type_and_parent, uint8_t used) {
    std::string p;
    add16(p, 0);
    add16(p, format_id);
    add16(p, type_and_parent);
    p.push_back(0x20);
    p.push_back(0);
    p.push_back(0);
    p.push_back(static_cast<char>(used));
    add32(p, 0);
    add32(p, 0);
    add16(p, 0x20C0);
    return record(0x00E0, p);
}

std::string style_xf() { return xf(0, 0xFFF5, 0); }

std::string cell_xf(uint16_t format_id) { return xf(format_id, 0x0001, format_id ? 0x04 : 0); }

std::string style_normal() {
    std::string p;
    add16(p, 0x8000);  // built-in style on XF 0
    p.push_back(0);    // Normal
    p.push_back(static_cast<char>(0xFF));
    return record(0x0293, p);
}

std::string bound_sheet(uint32_t offset, std::u16string_view name) {
    std::string p;
    add32(p, offset);
    p.push_back(0);  // visible
    p.push_back(0);  // worksheet
    p += short_xl_unicode_string(name);
    return record(0x0085, p);
}

std::string dimensions(uint32_t rows, uint16_t columns) {
    std::string p;
    add32(p, 0);
    add32(p, rows);
    add16(p, 0);
    add16(p, columns);
    add16(p, 0);
    return record(0x0200, p);
}

std::string column_info(uint16_t column, uint16_t width) {
    std::string p;
    add16(p, column);
    add16(p, column);
    add16(p, width);
    add16(p, 15);
    add16(p, 0);
    add16(p, 0);
    return record(0x007D, p);
}

std::string label_sst(uint16_t row, uint16_t column, uint16_t xf, uint32_t string) {
    std::string p = cell_head(row, column, xf);
    add32(p, string);
    return record(0x00FD, p);
}

std::string number(uint16_t row, uint16_t column, uint16_t xf, double value) {
    std::string p = cell_head(row, column, xf);
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    add32(p, static_cast<uint32_t>(bits));
    add32(p, static_cast<uint32_t>(bits >> 32));
    return record(0x0203, p);
}

std::string bool_err(uint16_t row, uint16_t column, uint16_t xf, bool value) {
    std::string p = cell_head(row, column, xf);
    p.push_back(value ? 1 : 0);
    p.push_back(0);  // a Boolean, not an error
    return record(0x0205, p);
}

std::string window2() {
    std::string p;
    add16(p, 0x06B6);  // gridlines, headers, zeros, default header colour, outline, selected, paged
    add16(p, 0);
    add16(p, 0);
    add16(p, 0x0040);
    add16(p, 0);
    add16(p, 0);
    add16(p, 0);
    add32(p, 0);
    return record(0x023E, p);
}

}  // namespace tabulon::xls
