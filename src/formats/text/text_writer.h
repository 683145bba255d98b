#pragma once
// A table written as delimited text, the counterpart of text_reader.h: an optional header line
// of column names, fields split by the delimiter, CR LF after every line, GB18030 text (or UTF-8
// after a byte-order mark, when asked).
// Text, Memo and GUID values and the column names are in double quotes (a quote inside doubled);
// numbers in their shortest exact form; Date/Time as yyyy-mm-dd, or yyyy-mm-dd hh:mm:ss when it
// has a time; Yes/No as True/False; Null and binary values as an empty field.

#include <string>

#include "formats/byte_source.h"
#include "formats/encoding.h"
#include "formats/table.h"

namespace tabulon {

struct TextWriteOptions {
    bool header = true;
    std::string delimiter = ",";   // UTF-8
    TextEncoding encoding = TextEncoding::gb18030;
};

Status write_delimited_text(TableReader& rows, const TextWriteOptions& options, ByteSink& sink);
// Writes a new file at path: refuses an existing one (already_exists) and leaves nothing behind
// when writing fails.
Status write_delimited_text_file(const std::string& path, TableReader& rows,
                                 const TextWriteOptions& options);

}  // namespace tabulon
