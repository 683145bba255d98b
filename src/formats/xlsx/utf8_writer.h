#pragma once
// UTF-8 for the writers: text from the table model is UTF-8, but may hold malformed sequences
// (a mis-decoded source); those become U+FFFD rather than corrupt output.

#include <string>
#include <string_view>

#include "formats/utf8.h"

namespace tabulon::xlsx::writer {

using tabulon::append_utf8;
using tabulon::decode_utf8;
using tabulon::kReplacementCharacter;
using tabulon::next_code_point;
using tabulon::utf8_to_utf16;

// The longest prefix of the text holding at most `units` UTF-16 code units, cut between
// characters (Excel's cell limit is 32,767 units).
std::string_view cut_to_utf16_units(std::string_view s, size_t units);

}  // namespace tabulon::xlsx::writer
