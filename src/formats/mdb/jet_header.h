#pragma once
// Page 0 of a Jet database (the "database definition page"), docs/formats/jet4.md §1: version byte
// at 0x14, a 126-byte (Jet 3) or 128-byte (Jet 4) block at 0x18 scrambled with RC4 under the fixed
// key C7 DA 39 6B, holding the code page (0x3C), the database key (0x3E), the password (0x42) and,
// in Jet 4, the sort order (0x6E) and the creation date (0x72). The reader checks a file here
// before libmdb sees it; the writer builds it (header_page, jet4_catalog.cpp).

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/status.h"

namespace tabulon::mdb {

struct JetHeader {
    int version = 0;          // 0 Jet 3, 1 Jet 4, 2..6 ACE
    int page_size = 4096;     // 2048 for Jet 3
    uint16_t code_page = 0;   // declared ANSI code page
    uint16_t sort_order = 0;  // LCID of the database sort order
    uint32_t database_key = 0;
    bool has_password = false;
    double creation_date = 0;
    int64_t page_count = 0;
};

inline constexpr int kRc4BlockOffset = 0x18;

// RC4 keystream XOR; the same call encodes and decodes.
void rc4_apply(std::string_view key, unsigned char* data, size_t size);

// Decodes page 0 and checks what the readers rely on: the page-0 type byte, a known version, a
// size of whole pages (at least three), page 2 holding a table definition, no page encoding and
// no password. label names the file in messages.
Status check_jet_file(std::string_view bytes, const std::string& label, JetHeader& out);
// The same from the file's first pages (at least three when it has them) and its size, for a
// reader that does not hold the whole file.
Status check_jet_head(std::string_view head, uint64_t file_size, const std::string& label,
                      JetHeader& out);

}  // namespace tabulon::mdb
