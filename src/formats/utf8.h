#pragma once
// UTF-8, the table model's text, to and from code points and UTF-16 units. Text read from a
// mis-decoded source may hold malformed sequences: the lenient routines turn each bad byte into
// U+FFFD so writers never emit corrupt output; the checking one says the text is not UTF-8.

#include <string>
#include <string_view>

namespace tabulon {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes one code point at s[i], advancing i. A malformed sequence (a stray continuation byte,
// a truncated or overlong sequence, a surrogate, a value past U+10FFFF) yields U+FFFD and skips
// one byte; malformed, when given, is then set.
char32_t next_code_point(std::string_view s, size_t& i, bool* malformed = nullptr);
std::u32string decode_utf8(std::string_view s);

// Appends c as one to four bytes.
void append_utf8(std::string& out, char32_t c);

// UTF-16 code units of the text (what Excel counts and BIFF stores), malformed bytes as U+FFFD.
std::u16string utf8_to_utf16(std::string_view s);
// The same, but false (out unspecified) when the text is not valid UTF-8.
bool utf8_to_utf16(std::string_view s, std::u16string& out);

}  // namespace tabulon
