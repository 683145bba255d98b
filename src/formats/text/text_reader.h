#pragma once
// Delimited text (csv, txt) read as a table, row by row. Fields are split by the layout's
// delimiter; a field that starts with a double quote runs to the matching quote, with "" for a
// quote inside and line breaks kept; a quote elsewhere is an ordinary character. Lines end in
// CR LF, LF or CR; empty lines are skipped. Empty fields are Null.
//
// Columns: the declared ones (ColN) when the layout has them, else the header line's names
// (empty or repeated names become F<n>), else F1..FN for the widest line. Every row gives
// exactly that many values: missing fields are Null, extra fields are dropped.
// Types: declared Long/Double columns convert their text (Null where it is not a number); every
// other column is Text(255), or Memo when any of its values is longer than 255 characters.
//
// Opening makes two quick passes before rows are read: one over the raw bytes (a NUL byte means
// a binary file; invalid UTF-8 means GB18030 under the encoding policy) and one that splits the
// fields to learn the column count and widths. Rows are then read in a third pass, one at a
// time; memory does not grow with the file. The writer on the other side is text_writer.h.

#include <memory>
#include <string>

#include "formats/byte_source.h"
#include "formats/table.h"
#include "formats/text/text_layout.h"

namespace tabulon {

Status open_delimited_text(std::unique_ptr<ByteSource> source, const TextLayout& layout,
                           std::unique_ptr<TableReader>& out);
// path overload
Status open_delimited_text_file(const std::string& path, const TextLayout& layout,
                                std::unique_ptr<TableReader>& out);

}  // namespace tabulon
