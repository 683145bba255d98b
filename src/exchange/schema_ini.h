#pragma once
// The schema.ini section a delimited-text import writes beside its source, so the Text driver
// reads every column as text and the first line as data:
//
//   [name.txt]
//   ColNameHeader=False
//   CharacterSet=ANSI
//   Format=Delimited(|)          (Format=CSVDelimited for .csv files and one-column files)
//   Col1=F1 text
//   ...
//
// The section for the file replaces one of the same name (names compared without letter case)
// or is added at the end; other sections, and the lines before the first one, stay as they were
// and in their order. An existing file is read as the text driver reads it (UTF-8 when it starts
// with a byte order mark, else GB18030); the file is written in GB18030 with CR LF line ends, beside and then moved over the old one, so a failure leaves
// the old file as it was.

#include <string>

#include "formats/status.h"

namespace tabulon {

// file_name: the source's name with its extension; column_count: the column-count box's text
// ("1" is compared as text; a whole number gives that many ColN lines, anything else none);
// folder: the source's folder (with or without a trailing separator); extension: "csv" or
// "txt" (any other writes no section and leaves schema.ini untouched); delimiter: the
// delimiter box's text, used as typed for multi-column txt files.
// A Status that is not ok means the file could not be written (the caller shows
// "写出临时配置文件失败！…"); its message names the file and the reason.
Status write_schema_ini(const std::string& file_name, const std::string& column_count,
                        const std::string& folder, const std::string& extension,
                        const std::string& delimiter);

}  // namespace tabulon
