#pragma once
// Index keys of Jet 4 (docs/formats/jet4.md §2.9): a flag byte 0x7F per ascending non-null column,
// Long as big-endian with the sign bit flipped, Text in the "General (legacy)" sort order. The
// writer needs them for the catalog's indexes on MSysObjects and MSysACEs.

#include <cstdint>
#include <string>

#include "formats/status.h"

namespace tabulon::mdb {

std::string long_key(int32_t value);
// The text's key (flag byte included). Characters the encoder has no rule for (combining marks,
// kana and other scripts beyond Latin-1 and the CJK ideographs) are refused as unsupported.
Status text_key(const std::string& utf8, std::string& out);

}  // namespace tabulon::mdb
