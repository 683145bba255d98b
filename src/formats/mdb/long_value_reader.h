#pragma once
// Long values (Memo, OLE) as a row holds them: a 12-byte header (length with flags in the top
// byte, a page/row pointer, 0) and either inline bytes (0x80), one LVAL row (0x40) or a chain of
// LVAL rows each starting with the pointer to the next (0x00); docs/formats/jet4.md §2.5. The
// writer side is store_long_value in jet4_table_writer.cpp.

#include <string>
#include <string_view>

#include "formats/mdb/page_reader.h"
#include "formats/status.h"

namespace tabulon::mdb {

// Reads the value whose in-row field is field[0..size) from the file's pages. Every pointer is
// checked against the file; a chain longer than the declared length or looping is refused.
Status read_long_value(PageReader& pages, const unsigned char* field, size_t size,
                       std::string& out);

}  // namespace tabulon::mdb
