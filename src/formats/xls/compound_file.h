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

// Checks the whole structure, as a reader that trusts it would walk it, before one does (FreeXL):
// the header's fields, the FAT, mini FAT and directory chains (inside the file, no loops), every
// directory entry (a name of at most 31 characters, its length even and its last character a
// terminating zero, links to entries that exist) and every stream's size against its chain.
// corrupt, saying what is broken.
Status check_compound_file(const std::string& file);

}  // namespace tabulon::xls
