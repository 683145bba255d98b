/*
 * Builds Jet 4 index keys: long_key for Long values and text_key for text in the order the key
 * code tables define. text_key trims trailing spaces, keeps at most 255 UTF-16 units and asks
 * code_of for each character's class and bytes, reading Latin-1 characters from a string table and
 * others from sorted runs. It gathers three sections, the inline codes, the extra bytes and
 * position markers for unprintable characters, and joins them after the flag byte 0x7F, ending
 * with a zero byte.
 */
#include "formats/mdb/jet4_index_key.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "formats/mdb/jet4_key_codes.h"
#include "formats/mdb/jet_text.h"

namespace tabulon::mdb {
namespace {

// A code as the tables write it: hexadecimal digits, a leading 0 implied when their count is odd.
std::string hex_bytes(std::string_view hex) {
    // An odd count gets a leading "0", so "A01" gives the bytes 0A 01; each pair then becomes one
    // byte.
    std::string digits = hex.size() % 2 ? "0" + std::string(hex) : std::string(hex);
    std::string out;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out += char(std::strtoul(digits.substr(i, 2).c_str(), nullptr, 16));
    return out;
}

// The code of a character: its class letter and bytes (inline, extra).
struct CharCode {
    char kind = 0;  // S, I, U, X; 0 when unknown
    std::string inline_bytes;
    std::string extra;
};

// A Latin-1 entry's first character is the class, the hex up to an optional comma gives the inline
// bytes, and the hex after it the extra bytes. Above 255 the run is found by upper_bound on first,
// which needs kKeyCodeRuns sorted by first, then stepping back one. A character before the first
// run or past its run's end gets class 0. With a run {first 0x100, count 3, code 0x2000}, U+0101
// gets the bytes 20 01.
CharCode code_of(char16_t c) {
    CharCode out;
    if (c < 256) {
        const std::string_view entry = kLatinKeyCodes[c];
        out.kind = entry[0];
        const auto comma = entry.find(',');
        out.inline_bytes = hex_bytes(entry.substr(1, comma == std::string_view::npos
                                                          ? std::string_view::npos
                                                          : comma - 1));
        if (comma != std::string_view::npos) out.extra = hex_bytes(entry.substr(comma + 1));
        return out;
    }
    const KeyCodeRun* end = kKeyCodeRuns + kKeyCodeRunCount;
    const KeyCodeRun* run = std::upper_bound(
        kKeyCodeRuns, end, c, [](char16_t v, const KeyCodeRun& r) { return v < r.first; });
    if (run == kKeyCodeRuns) return out;
    --run;
    if (c >= run->first + run->count) return out;
    const uint16_t code = uint16_t(run->code + (c - run->first));
    out.kind = 'S';
    out.inline_bytes = {char(code >> 8), char(code & 0xFF)};
    return out;
}

}  // namespace

// Flipping the sign bit makes big-endian byte order follow signed order: -1 gives 7F 7F FF FF FF
// and 0 gives 7F 80 00 00 00, so -1 sorts first.
std::string long_key(int32_t value) {
    const uint32_t v = uint32_t(value) ^ 0x80000000u;
    return {char(0x7F), char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

Status text_key(const std::string& utf8, std::string& out) {
    std::u16string text;
    if (!utf8_to_utf16(utf8, text)) return Status::invalid_argument("the name is not valid UTF-8");
    while (!text.empty() && text.back() == u' ') text.pop_back();
    if (text.size() > 255) text.resize(255);
    std::string inline_codes, extras, unprintable;
    size_t inline_chars = 0, chars_with_extra_slots = 0;
    for (char16_t c : text) {
        const CharCode code = code_of(c);
        switch (code.kind) {
        // Class X characters leave no trace in the key.
        case 'X': break;
        case 'S':
        case 'I':
            inline_codes += code.inline_bytes;
            ++inline_chars;
            if (code.kind == 'I') {
                // A placeholder 02 for every earlier character without an extra byte.
                extras.append(inline_chars - 1 - chars_with_extra_slots, '\x02');
                extras += code.extra;
                chars_with_extra_slots = inline_chars;
            }
            break;
        case 'U': {
            // A U character adds no inline code; its marker holds a position from the inline
            // count, plus the extras length once any extras exist, stored as 7 + 4 * pos with bit
            // 15 set. After two simple characters and no extras, pos is 2 and the marker starts 80
            // 0F, then 06 and the character's bytes.
            const size_t pos = extras.empty()
                                   ? inline_chars
                                   : extras.size() + (inline_chars - chars_with_extra_slots);
            const uint32_t where = uint32_t(7 + 4 * pos) | 0x8000;
            unprintable += char(where >> 8);
            unprintable += char(where & 0xFF);
            unprintable += '\x06';
            unprintable += code.inline_bytes;
            break;
        }
        default:
            return Status::unsupported("the name holds a character (U+" +
                                       std::to_string(unsigned(c)) +
                                       ") that has no Jet 4 index key rule here");
        }
    }
    while (!extras.empty() && static_cast<unsigned char>(extras.back()) <= 2) extras.pop_back();
    // The layout is 7F, inline codes, 01, extras, then 01 01 01 and the markers only when some
    // exist, and a closing 00.
    out = "\x7F" + inline_codes + "\x01" + extras;
    if (!unprintable.empty()) out += "\x01\x01\x01" + unprintable;
    out += '\0';
    return Status::ok();
}

}  // namespace tabulon::mdb
