/*
 * Decodes UTF-8 one code point at a time with next_code_point, which the conversions to UTF-32 and
 * UTF-16 share, and encodes code points back to UTF-8 or to UTF-16 surrogate pairs.
 */
#include "formats/utf8.h"

namespace tabulon {
namespace {

char32_t malformed_at(size_t& i, bool* malformed) {
    // Steps over the lead byte only, so each continuation byte after it is malformed on its own:
    // E4 41 gives U+FFFD, then A.
    ++i;
    if (malformed) *malformed = true;
    return kReplacementCharacter;
}

void append_utf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    // U+1F600 leaves 0xF600 here, giving the units D83D and DE00.
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
}

}  // namespace

// i must be below s.size(); it is advanced past the code point read.
char32_t next_code_point(std::string_view s, size_t& i, bool* malformed) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    // Lead bytes above F4 would start code points past U+10FFFF, and a sequence running past the
    // end of s is malformed.
    if (extra < 0 || b > 0xF4 || i + static_cast<size_t>(extra) >= s.size())
        return malformed_at(i, malformed);
    // Keeps the lead byte's payload bits, masked by 0x1F, 0x0F or 0x07 for 1, 2 or 3 continuation
    // bytes: E4 B8 AD gives U+4E2D.
    char32_t c = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return malformed_at(i, malformed);
        c = (c << 6) | (t & 0x3F);
    }
    static constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (C0 80 would give 0, below 0x80), values past U+10FFFF and
    // surrogates.
    if (c < kShortest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return malformed_at(i, malformed);
    i += static_cast<size_t>(extra) + 1;
    return c;
}

std::u32string decode_utf8(std::string_view s) {
    std::u32string out;
    // Code points never outnumber bytes, so this reserve is enough.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out.push_back(next_code_point(s, i));
    return out;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::u16string utf8_to_utf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) append_utf16(out, next_code_point(s, i));
    return out;
}

bool utf8_to_utf16(std::string_view s, std::u16string& out) {
    out.clear();
    out.reserve(s.size());
    bool malformed = false;
    // Stops after the first malformed sequence, whose U+FFFD is already appended to out.
    for (size_t i = 0; i < s.size() && !malformed;) append_utf16(out, next_code_point(s, i, &malformed));
    return !malformed;
}

}  // namespace tabulon
