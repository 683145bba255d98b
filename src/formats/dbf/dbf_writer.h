#pragma once
// A table written as a dBASE III table (+ a .dbt memo file when it has Memo columns), the
// counterpart of dbf_reader.h; dbf_format.h gives the layout.
//
// Field names are cut to 10 bytes of GB18030 (never inside a character) and made unique.
// Types: Text and GUID -> C as wide as the longest value (1..254 bytes), M when a value is
// longer; Memo -> M; Byte, Integer, Long -> N without decimals (at least 3, 6, 9 wide);
// Single, Double, Currency, Decimal -> N with the decimals the data needs (at most 15, the whole
// field at most 19 wide); Date/Time -> D (the time of day is dropped); Yes/No -> L. Binary and
// OLE Object columns are refused. Text is GB18030; the language driver is 0x7A (code page 936).
// Rows are spooled to a temporary file first so the widths can follow the data.

#include <string>

#include "formats/byte_source.h"
#include "formats/table.h"

namespace tabulon {

// Writes the table; memo receives the .dbt and is only used when a column needs one
// (needs_memo tells the caller whether to keep it). Both sinks are AtomicFiles so that header
// fields can be fixed up at the end.
Status write_dbf(TableReader& rows, AtomicFile& table, AtomicFile& memo, bool& needs_memo);
// Writes path (refused when it exists) and, when needed, the .dbt beside it; nothing is left
// behind when writing fails.
Status write_dbf_file(const std::string& path, TableReader& rows);

}  // namespace tabulon
