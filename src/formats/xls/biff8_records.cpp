/*
 * Builds each BIFF8 record the xls writer emits as a finished byte string, with every multi-byte
 * field little-endian. add16 and add32 append integer fields, and record() wraps a payload. The
 * string, formatting, settings and cell builders fill fixed payload layouts on top of these, and
 * cell records share the 6-byte head from cell_head. Text is stored one byte per character when
 * every UTF-16 unit fits in a byte, and as UTF-16LE otherwise. No function keeps state, so callers
 * concatenate the returned records in the order the stream needs.
 */
#include "formats/xls/biff8_records.h"

#include <cstring>

namespace tabulon::xls::biff8 {

namespace {

// Low byte first: 0x0809 is appended as 09 08, the byte order of every BIFF field.
void add16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

// Low half first, so 6 becomes 06 00 00 00.
void add32(std::string& s, uint32_t v) {
    add16(s, static_cast<uint16_t>(v & 0xFFFF));
    add16(s, static_cast<uint16_t>(v >> 16));
}

// With one_byte set, each UTF-16 unit is cut to its low byte, so callers pass true only after
// fits_one_byte. Otherwise each unit, surrogates included, takes two bytes.
void add_characters(std::string& s, std::u16string_view text, bool one_byte) {
    for (char16_t c : text) {
        if (one_byte) {
            s.push_back(static_cast<char>(c));
        } else {
            add16(s, static_cast<uint16_t>(c));
        }
    }
}

// Row, column and XF index: the 6-byte start of the LABELSST, NUMBER and BOOLERR payloads.
std::string cell_head(uint16_t row, uint16_t column, uint16_t xf) {
    std::string p;
    add16(p, row);
    add16(p, column);
    add16(p, xf);
    return p;
}

}  // namespace

// The length field counts the payload only; eof(), with an empty payload, is the four bytes 0A 00
// 00 00.
std::string record(uint16_t type, std::string_view payload) {
    std::string r;
    r.reserve(4 + payload.size());
    add16(r, type);
    add16(r, static_cast<uint16_t>(payload.size()));
    r.append(payload);
    return r;
}

// An empty string fits. A single unit above 0xFF, such as U+20AC, sends the whole string to two
// bytes per character, while U+00E9 still fits.
bool fits_one_byte(std::u16string_view s) {
    for (char16_t c : s)
        if (c > 0xFF) return false;
    return true;
}

// The count is of UTF-16 units, not code points: u"Tabulon" gives 07 00, flag 00 and seven bytes,
// ten bytes in all.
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

// Six fields totalling 16 bytes, so the whole record is 20 bytes long.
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
    // Nine 16-bit values, an 18-byte payload.
    for (uint16_t v : {0x0168, 0x001E, 0x3A5C, 0x2328, 0x0038, 0, 0, 1, 0x0258}) add16(p, uint16_t(v));
    return record(0x003D, p);
}

std::string value_record(uint16_t type, uint16_t value) {
    std::string p;
    add16(p, value);
    return record(type, p);
}

std::string globals_head() {
    std::string user = xl_unicode_string(u"Tabulon");
    // Pads the WriteAccess payload with spaces to exactly 112 bytes, after the ten-byte name
    // string.
    user.resize(112, ' ');
    return value_record(0x00E1, 1200) +  // InterfaceHdr
           value_record(0x00C1, 0) +     // Mms
           record(0x00E2, {}) +          // InterfaceEnd
           record(0x005C, user) +        // WriteAccess
           codepage_utf16() +
           value_record(0x0161, 0) +     // DSF
           value_record(0x013D, 1) +     // RRTabId
           value_record(0x0019, 0) +     // WinProtect
           value_record(0x0012, 0) +     // Protect
           value_record(0x0013, 0) +     // Password
           value_record(0x01AF, 0) +     // Prot4Rev
           value_record(0x01BC, 0);      // Prot4RevPass
}

std::string globals_options() {
    return value_record(0x0040, 0) +  // Backup
           value_record(0x008D, 0) +  // HideObj
           value_record(0x0022, 0) +  // Date1904: the 1900 date system
           value_record(0x000E, 1) +  // CalcPrecision: full precision
           value_record(0x01B7, 0) +  // RefreshAll
           value_record(0x00DA, 0);   // BookBool
}

std::string sheet_settings() {
    std::string delta;
    const unsigned char one_thousandth[] = {0xFC, 0xA9, 0xF1, 0xD2, 0x4D, 0x62, 0x50, 0x3F};
    delta.assign(reinterpret_cast<const char*>(one_thousandth), 8);
    std::string guts(8, '\0');
    // Two zero flag bytes, then the height 0x00FF, little-endian.
    std::string row_height = std::string("\0\0", 2) + "\xFF" + std::string(1, '\0');
    return value_record(0x000D, 1) +    // CalcMode: automatic
           value_record(0x000C, 100) +  // CalcCount
           value_record(0x000F, 1) +    // CalcRefMode: A1
           value_record(0x0011, 0) +    // CalcIter
           record(0x0010, delta) +      // CalcDelta 0.001
           value_record(0x005F, 1) +    // CalcSaveRecalc
           value_record(0x002A, 0) +    // PrintRowCol
           value_record(0x002B, 0) +    // PrintGrid
           value_record(0x0082, 1) +    // GridSet
           record(0x0080, guts) +       // Guts
           record(0x0225, row_height) + // DefaultRowHeight 255 twips
           value_record(0x0081, 0x04C1) +  // WsBool
           value_record(0x0055, 8);     // DefColWidth
}

std::string country_china() {
    std::string p;
    add16(p, 1);
    add16(p, 86);
    return record(0x008C, p);
}

// 14 fixed payload bytes (the charset byte followed by one zero byte), then the name as a short
// string.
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

// The used-attribute byte is 0x04 only for a non-zero format id; format 0 writes the same 0 as the
// style XF.
std::string cell_xf(uint16_t format_id) { return xf(format_id, 0x0001, format_id ? 0x04 : 0); }

std::string style_normal() {
    std::string p;
    add16(p, 0x8000);  // built-in style on XF 0
    p.push_back(0);    // Normal
    p.push_back(static_cast<char>(0xFF));
    return record(0x0293, p);
}

// The offset takes the first four payload bytes, which are bytes 4 to 7 of the record.
std::string bound_sheet(uint32_t offset, std::u16string_view name) {
    std::string p;
    add32(p, offset);
    p.push_back(0);  // visible
    p.push_back(0);  // worksheet
    p += short_xl_unicode_string(name);
    return record(0x0085, p);
}

// First row and first column are 0, and the given counts end each range; the 32-bit row fields
// make the payload 14 bytes.
std::string dimensions(uint32_t rows, uint16_t columns) {
    std::string p;
    add32(p, 0);
    add32(p, rows);
    add16(p, 0);
    add16(p, columns);
    add16(p, 0);
    return record(0x0200, p);
}

// First and last column are the same, so each record covers one column; a width of ten characters
// is 2560.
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

// string is an index into the shared string table, as returned by SharedStrings::add; the payload
// is 10 bytes.
std::string label_sst(uint16_t row, uint16_t column, uint16_t xf, uint32_t string) {
    std::string p = cell_head(row, column, xf);
    add32(p, string);
    return record(0x00FD, p);
}

std::string number(uint16_t row, uint16_t column, uint16_t xf, double value) {
    std::string p = cell_head(row, column, xf);
    uint64_t bits;
    // The double's 64 bits go low word first, eight bytes in all, making a 14-byte payload.
    std::memcpy(&bits, &value, 8);
    add32(p, static_cast<uint32_t>(bits));
    add32(p, static_cast<uint32_t>(bits >> 32));
    return record(0x0203, p);
}

// 8-byte payload: the cell head, a value byte and an error flag byte.
std::string bool_err(uint16_t row, uint16_t column, uint16_t xf, bool value) {
    std::string p = cell_head(row, column, xf);
    p.push_back(value ? 1 : 0);
    p.push_back(0);  // a Boolean, not an error
    return record(0x0205, p);
}

// Seven 16-bit fields and one 32-bit field, an 18-byte payload.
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

}  // namespace tabulon::xls::biff8
