#pragma once
// Text as Jet stores it. Jet 4: UCS-2LE, or "Unicode compression" (bytes FF FE, then one byte per
// character, a 00 byte toggling to UCS-2 pairs and back; docs/formats/jet4.md §2.4). Jet 3: the
// ANSI code page of the machine that wrote the file.

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/mdb/jet_header.h"
#include "formats/utf8.h"

namespace tabulon::mdb {

std::string utf16le_to_utf8(const unsigned char* data, size_t size);
std::string decode_jet4_text(const unsigned char* data, size_t size);

// The code page Jet 3 text of this file is decoded with. 0 means "undetermined": the file
// declares no code page, or the default 1252 with the General sort order, which is what Jet 3
// writes on any machine; then decode_jet3_text reads double-byte text as code page 936 (GB18030)
// and anything else as 1252.
uint16_t jet3_code_page(const JetHeader& header);
// The iconv name libmdb gets for the same choice (table and column names).
const char* jet3_iconv_name(uint16_t code_page);
std::string decode_jet3_text(const unsigned char* data, size_t size, uint16_t code_page);

// Jet 4 bytes for a text value: compressed (FF FE + one byte per character) when every
// character is in U+0001..U+00FF, the text is longer than two characters and allow_compression
// is set, otherwise UCS-2LE. A plain value
// starting with U+FEFF would read as compressed, so such a value is written compressed with a
// mode switch.
std::string encode_jet4_text(const std::u16string& text, bool allow_compression);

}  // namespace tabulon::mdb
