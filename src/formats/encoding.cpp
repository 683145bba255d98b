/*
 * Checks and converts text encodings: a streaming UTF-8 validator, the rule that picks UTF-8 or
 * GB18030 for a text, a Transcoder that wraps an iconv descriptor, and lookups from a dBASE
 * language-driver byte to a code page and from a code page to an iconv name. Transcoder::open must
 * come before convert, which copies pure ASCII without iconv when both encodings keep ASCII as is
 * and otherwise calls iconv in a loop that grows the output. decode_to_utf8 and encode_for_writing
 * are one-shot wrappers that open their own Transcoder.
 */
#include "formats/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "formats/ascii_text.h"

namespace tabulon {
namespace {

iconv_t as_iconv(void* h) { return static_cast<iconv_t>(h); }

// Bytes from the start of s that are ASCII, counted eight at a time while they are (text files
// are mostly ASCII, and these checks run over every byte of a file).
size_t ascii_prefix(std::string_view s) {
    // Each 8-byte word is tested for any high bit, with memcpy to avoid an unaligned read; from
    // the first such word on, bytes are checked one by one, so a text whose third byte is
    // non-ASCII gives 2.
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    size_t i = 0;
    for (uint64_t word; i + 8 <= s.size(); i += 8) {
        std::memcpy(&word, s.data() + i, 8);
        if (word & kHighBits) break;
    }
    while (i < s.size() && uint8_t(s[i]) < 0x80) ++i;
    return i;
}

bool all_ascii(std::string_view s) { return ascii_prefix(s) == s.size(); }

// Encodings in which every byte below 0x80 is ASCII and never part of a longer sequence.
bool ascii_compatible(const std::string& name) {
    for (const char* n : {"UTF-8", "GB18030", "GBK", "CP936", "BIG5", "CP950", "CP949"})
        if (iequals(name, n)) return true;
    // Any other CP name counts too, case-insensitively, except CP932, whose two-byte characters
    // can have a second byte below 0x80.
    return iequals(std::string_view(name).substr(0, 2), "CP") && name != "CP932";
}

}  // namespace

size_t utf8_bom_length(std::string_view b) {
    return b.size() >= 3 && uint8_t(b[0]) == 0xEF && uint8_t(b[1]) == 0xBB &&
                   uint8_t(b[2]) == 0xBF
               ? 3
               : 0;
}

// State lives in the object, so a sequence split between chunks continues on the next call.
bool Utf8Checker::feed(std::string_view chunk) {
    if (!valid_) return false;
    for (size_t i = 0; i < chunk.size(); ++i) {
        if (remaining_ == 0) {
            // ASCII runs are skipped only between sequences, never inside one.
            i += ascii_prefix(chunk.substr(i));
            if (i == chunk.size()) break;
        }
        const unsigned char c = chunk[i];
        if (remaining_ > 0) {
            // Each continuation byte must be in [low_, high_]; the range then resets to 0x80-0xBF,
            // since only the first continuation byte is narrowed.
            if (c < low_ || c > high_) return valid_ = false;
            --remaining_;
            low_ = 0x80; high_ = 0xBF;
            continue;
        }
        if (c < 0x80) continue;
        // 0xC0 and 0xC1 are refused because they can only start overlong forms.
        if (c >= 0xC2 && c <= 0xDF) { remaining_ = 1; continue; }
        if (c >= 0xE0 && c <= 0xEF) {
            remaining_ = 2;
            // E0 needs A0 or more next, ruling out overlong forms; ED needs 9F or less, ruling out
            // surrogates.
            if (c == 0xE0) low_ = 0xA0;
            if (c == 0xED) high_ = 0x9F;
            continue;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            remaining_ = 3;
            // F0 needs 90 or more (no overlong form), F4 at most 8F (nothing past U+10FFFF); F5
            // and above fall through and fail.
            if (c == 0xF0) low_ = 0x90;
            if (c == 0xF4) high_ = 0x8F;
            continue;
        }
        return valid_ = false;
    }
    return true;
}

bool is_utf8(std::string_view bytes) {
    Utf8Checker c;
    // finish also refuses input that ends inside a sequence.
    c.feed(bytes);
    return c.finish();
}

std::string policy_encoding(std::string_view bytes) {
    // A BOM is enough even when later bytes are not valid UTF-8.
    return utf8_bom_length(bytes) || is_utf8(bytes) ? kUtf8 : kWriteEncoding;
}

Transcoder::Transcoder() = default;

Transcoder::~Transcoder() {
    if (handle_) iconv_close(as_iconv(handle_));
}

Status Transcoder::open(const std::string& from, const std::string& to) {
    if (handle_) { iconv_close(as_iconv(handle_)); handle_ = nullptr; }
    // iconv_open takes the target encoding first.
    iconv_t h = iconv_open(to.c_str(), from.c_str());
    if (h == iconv_t(-1))
        return Status::invalid_argument("text encoding " + from + " or " + to + " is not known");
    handle_ = h;
    // Names compare case-insensitively, so "utf-8" and "UTF-8" count as identity, but two
    // different aliases of one encoding do not.
    identity_ = iequals(from, to);
    ascii_compatible_ = ascii_compatible(from) && ascii_compatible(to);
    return Status::ok();
}

Status Transcoder::convert(std::string_view in, std::string& out, bool final, size_t& consumed,
                           bool replace_invalid) {
    consumed = 0;
    if (!handle_) return Status::invalid_argument("text converter not open");
    if (ascii_compatible_ && all_ascii(in)) {
        out.append(in);
        consumed = in.size();
        return Status::ok();
    }
    // Resets the shift state, so each call starts fresh; a caller feeding chunks resends the
    // unconsumed tail.
    iconv(as_iconv(handle_), nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    while (left > 0) {
        const size_t before = out.size();
        // Room for four output bytes per input byte plus 16; when that is short, iconv stops with
        // E2BIG, out is trimmed to what was written and the loop grows it again for the input
        // left.
        const size_t room = left * 4 + 16;
        out.resize(before + room);
        char* dst = out.data() + before;
        size_t dst_left = room;
        size_t r = iconv(as_iconv(handle_), &src, &left, &dst, &dst_left);
        out.resize(before + (room - dst_left));
        if (r != size_t(-1)) break;
        if (errno == E2BIG) continue;
        // Without final, an incomplete trailing sequence stops the loop and consumed ends before
        // it.
        if (errno == EINVAL && !final) break;   // unfinished sequence: wait for more bytes
        // A bad byte becomes '?' and is skipped, then the state is reset; with final, each byte of
        // an incomplete tail is replaced the same way.
        if (replace_invalid) {
            out.push_back('?');
            ++src; --left;
            iconv(as_iconv(handle_), nullptr, nullptr, nullptr, nullptr);
            continue;
        }
        return Status::corrupt("bytes that are not valid text in this encoding",
                               int64_t(src - in.data()));
    }
    consumed = size_t(src - in.data());
    return Status::ok();
}

Status Transcoder::convert_all(std::string_view in, std::string& out, bool replace_invalid) {
    size_t consumed = 0;
    return convert(in, out, true, consumed, replace_invalid);
}

Status decode_to_utf8(std::string_view bytes, const std::string& encoding, std::string& out) {
    out.clear();
    // UTF-8 input is validated and copied without iconv; invalid bytes give corrupt, never '?'.
    if (iequals(encoding, kUtf8)) {
        if (!is_utf8(bytes)) return Status::corrupt("bytes that are not valid UTF-8");
        out.assign(bytes);
        return Status::ok();
    }
    Transcoder t;
    TABULON_RETURN_IF_ERROR(t.open(encoding, kUtf8));
    // Other encodings convert without replacement, so a bad byte gives corrupt with its offset.
    return t.convert_all(bytes, out);
}

std::string encode_for_writing(std::string_view utf8) {
    std::string out;
    // ASCII comes back unchanged, as GB18030 uses the same bytes for it.
    if (all_ascii(utf8)) return std::string(utf8);
    Transcoder t;
    if (!t.open(kUtf8, kWriteEncoding)) return std::string(utf8);
    // Invalid bytes become '?'; should the converter fail all the same, the text goes out as it is.
    if (!t.convert_all(utf8, out, true).is_ok()) return std::string(utf8);
    return out;
}

int code_page_of_language_driver(uint8_t id) {
    switch (id) {
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F: case 0x11: case 0x15: case 0x18:
    case 0x19: case 0x1B: return 437;
    case 0x02: case 0x0A: case 0x0E: case 0x10: case 0x12: case 0x14: case 0x16: case 0x1A:
    case 0x1D: case 0x25: case 0x37: return 850;
    case 0x03: case 0x58: case 0x59: return 1252;   // 0x57 is "the system ANSI": policy
    case 0x04: return 10000;
    case 0x08: case 0x17: case 0x66: return 865;
    case 0x13: case 0x7B: return 932;
    case 0x1C: case 0x6C: return 863;
    case 0x1F: case 0x22: case 0x23: case 0x40: case 0x64: case 0x87: return 852;
    case 0x24: return 860;
    case 0x26: case 0x65: return 866;
    case 0x4D: case 0x7A: return 936;
    case 0x4E: case 0x79: return 949;
    case 0x4F: case 0x78: return 950;
    case 0x50: case 0x7C: return 874;
    case 0x67: return 861;
    case 0x6A: case 0x86: return 737;
    case 0x6B: case 0x88: return 857;
    case 0x7D: return 1255;
    case 0x7E: return 1256;
    case 0xC8: return 1250;
    case 0xC9: return 1251;
    case 0xCA: return 1254;
    case 0xCB: return 1253;
    case 0xCC: return 1257;
    default: return 0;
    }
}

int code_page_of(TextEncoding encoding) {
    // Every value other than utf8_with_bom maps to 936.
    return encoding == TextEncoding::utf8_with_bom ? 65001 : 936;
}

std::string iconv_name_of_code_page(int code_page) {
    std::string name;
    switch (code_page) {
    // 936 maps to GB18030, its superset, and a few code pages have iconv names outside the CP
    // form; the rest become "CP" plus the number, so 1252 gives "CP1252".
    case 936: name = kWriteEncoding; break;
    case 950: name = "BIG5"; break;
    case 10000: name = "MACINTOSH"; break;
    case 65001: name = kUtf8; break;
    default: name = "CP" + std::to_string(code_page); break;
    }
    // The name is checked by opening and closing a converter to UTF-8; a name iconv refuses gives
    // "".
    iconv_t h = iconv_open(kUtf8, name.c_str());
    if (h == iconv_t(-1)) return "";
    iconv_close(h);
    return name;
}

}  // namespace tabulon
