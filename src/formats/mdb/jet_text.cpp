/*
 * Turns stored Jet text into UTF-8 and builds Jet 4 text from UTF-16. Jet 4 values are UTF-16LE
 * or, after an FF FE mark, a compressed form in which each zero byte switches between one byte and
 * two per unit; decode_jet4_text expands that form and utf16le_to_utf8 joins surrogate pairs. For
 * Jet 3, jet3_code_page reduces the header to a code page or 0 to guess, and decode_jet3_text
 * passes ASCII through, tries iconv under jet3_iconv_name's name and falls back to the
 * Windows-1252 table. encode_jet4_text writes the compressed form only for text that fits it
 * whole.
 */
#include "formats/mdb/jet_text.h"

#include <iconv.h>

#include <cerrno>

#include "formats/utf8.h"

namespace tabulon::mdb {
namespace {

// Windows-1252 bytes 0x80..0x9F; the five undefined ones are kept as C1 controls.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes 0x80..0x9F come from the table, and every other byte becomes the code point of its own
// value, so this decoder cannot fail.
std::string decode_cp1252(const unsigned char* data, size_t size) {
    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < size; ++i) {
        const unsigned char b = data[i];
        append_utf8(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b);
    }
    return out;
}

// Each input byte yields at most four UTF-8 bytes, so one iconv call into a buffer of size * 4 + 4
// converts everything. An unknown encoding, an invalid sequence or an incomplete one returns
// false, and the callers then use decode_cp1252.
bool iconv_decode(const char* from, const unsigned char* data, size_t size, std::string& out) {
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == iconv_t(-1)) return false;
    out.assign(size * 4 + 4, '\0');
    char* in = const_cast<char*>(reinterpret_cast<const char*>(data));
    char* dst = out.data();
    size_t in_left = size, out_left = out.size();
    const size_t rc = iconv(cd, &in, &in_left, &dst, &out_left);
    iconv_close(cd);
    if (rc == size_t(-1) || in_left != 0) return false;
    out.resize(out.size() - out_left);
    return true;
}

// Double-byte text as code page 936 writes it: every byte >= 0x80 pairs with a following
// byte >= 0x81 (ucanaccess-charsetGBK.mdb, "GBK编码"). Accented Western text breaks the rule
// as soon as an accented letter stands next to an ASCII one.
bool looks_double_byte(const unsigned char* data, size_t size) {
    // Example: 0xE9 0x61 fails because the trail byte is ASCII. Pure ASCII returns false because
    // any stays unset, so only text with at least one valid pair passes.
    bool any = false;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] < 0x80) continue;
        if (data[i] == 0x80 || data[i] == 0xFF || i + 1 >= size || data[i + 1] < 0x81 ||
            data[i + 1] == 0xFF)
            return false;
        any = true;
        ++i;
    }
    return any;
}

}  // namespace

std::string utf16le_to_utf8(const unsigned char* data, size_t size) {
    std::string out;
    out.reserve(size);
    // An odd last byte is dropped. A high surrogate followed by a low one is joined: D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate goes to append_utf8 as
    // it is.
    for (size_t i = 0; i + 1 < size; i += 2) {
        uint32_t c = data[i] | (data[i + 1] << 8);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < size) {
            const uint32_t low = data[i + 2] | (data[i + 3] << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        append_utf8(out, c);
    }
    return out;
}

std::string decode_jet4_text(const unsigned char* data, size_t size) {
    if (size < 2 || data[0] != 0xFF || data[1] != 0xFE) return utf16le_to_utf8(data, size);
    std::string units;  // UTF-16LE rebuilt from the compressed form
    units.reserve(2 * size);
    // The form starts in one-byte mode. Each zero byte flips the mode and yields no unit, and a
    // lone trailing byte in two-byte mode is dropped.
    bool compressed = true;
    for (size_t i = 2; i < size;) {
        if (data[i] == 0) {
            compressed = !compressed;
            ++i;
        } else if (compressed) {
            units += char(data[i++]);
            units += '\0';
        } else if (i + 1 < size) {
            units += char(data[i]);
            units += char(data[i + 1]);
            i += 2;
        } else {
            break;
        }
    }
    return utf16le_to_utf8(reinterpret_cast<const unsigned char*>(units.data()), units.size());
}

uint16_t jet3_code_page(const JetHeader& header) {
    // Code page 0, or 1252 under sort order 0 or 0x409, yields 0, which makes decode_jet3_text
    // guess between GB18030 and Windows-1252.
    const bool general_sort = header.sort_order == 0 || header.sort_order == 0x409;
    if (header.code_page == 0 || (header.code_page == 1252 && general_sort)) return 0;
    return header.code_page;
}

const char* jet3_iconv_name(uint16_t code_page) {
    switch (code_page) {
    // Any code page with no case, 1252 among them, gets the name CP1252.
    case 0: case 936: return "GB18030";
    case 932: return "CP932";
    case 949: return "CP949";
    case 950: return "BIG5";
    case 874: return "CP874";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    default: return "CP1252";
    }
}

std::string decode_jet3_text(const unsigned char* data, size_t size, uint16_t code_page) {
    bool ascii = true;
    // Input that is all ASCII is returned as it is, without calling iconv.
    for (size_t i = 0; i < size && ascii; ++i) ascii = data[i] < 0x80;
    if (ascii) return std::string(reinterpret_cast<const char*>(data), size);
    std::string out;
    if (code_page == 0) {
        if (looks_double_byte(data, size) && iconv_decode("GB18030", data, size, out)) return out;
        return decode_cp1252(data, size);
    }
    // For 1252, iconv is skipped and the built-in table is used, which keeps the five undefined
    // bytes. Any other code page whose conversion fails also ends at the table.
    if (code_page != 1252 && iconv_decode(jet3_iconv_name(code_page), data, size, out)) return out;
    return decode_cp1252(data, size);
}

std::string encode_jet4_text(const std::u16string& text, bool allow_compression) {
    // Short values stay plain, as Jackcess writes them: "FF FE" alone reads as U+FEFF in
    // mdb-reader.
    bool compressible = allow_compression && text.size() > 2;
    // A zero unit would read as a mode switch, and a unit above 0xFF needs two bytes, so either
    // one keeps the whole value plain. For example, "abcd" becomes FF FE 61 62 63 64, six bytes
    // instead of eight.
    for (char16_t c : text)
        if (c == 0 || c > 0xFF) compressible = false;
    std::string out;
    if (compressible) {
        out.reserve(text.size() + 2);
        out += "\xFF\xFE";
        for (char16_t c : text) out += char(c);
        return out;
    }
    out.reserve(text.size() * 2 + 3);
    // Plain text starting with U+FEFF would begin with the bytes FF FE, which decode_jet4_text
    // takes as the compression mark. Writing FF FE 00 first switches at once to two-byte mode, so
    // the value decodes unchanged.
    if (!text.empty() && text[0] == 0xFEFF) out += std::string("\xFF\xFE\x00", 3);
    for (char16_t c : text) {
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
    return out;
}

}  // namespace tabulon::mdb
