#pragma once
// UTF-8 decoding and encoding for the writers: text from the table model is UTF-8, but may hold
// malformed sequences (a mis-decoded source); those become U+FFFD rather than corrupt output.

#include <string>
#include <string_view>

namespace tabulon::xlsx::writer {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes one code point at s[i], advancing i; malformed input yields U+FFFD and skips one byte.
char32_t next_code_point(std::string_view s, size_t& i);
std::u32string decode_utf8(std::string_view s);
void append_utf8(std::string& out, char32_t c);
// UTF-16 code units of the text (what Excel counts and BIFF stores).
std::u16string utf8_to_utf16(std::string_view s);

}  // namespace tabulon::xlsx::writer

namespace tabulon::xlsx::writer {

// The longest prefix of the text holding at most `units` UTF-16 code units, cut between
// characters (Excel's cell limit is 32,767 units).
std::string_view cut_to_utf16_units(std::string_view s, size_t units);

}  // namespace tabulon::xlsx::writer
