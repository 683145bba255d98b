#pragma once
// Streams of a compound file ([MS-CFB] 2.2 header, 2.3 FAT, 2.4 mini FAT, 2.6 directory), read
// from bytes in memory. Only what the xls reader needs: one stream found by name. Every sector
// chain is checked (bounds, loops), so a damaged file is refused, never followed forever.

#include <string>

#include "formats/status.h"

namespace tabulon::xls {

// The stream whose directory entry is named `name` (ASCII letters compared without case).
// not_found when no entry has that name; corrupt when the structure is broken.
Status read_compound_stream(const std::string& file, const std::string& name, std::string& out);

}  // namespace tabulon::xls
