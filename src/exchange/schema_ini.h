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
// The section replaces the one of exactly the file's name or is added at the end; the rest of
// the file stays as it was (schema_ini_file.h). When the section cannot be written there (a
// folder the user may not write to, a name holding a line break, which would split the header),
// it is kept for this run instead (formats/text/run_sections.h): the import reads the source as
// the section says all the same.

#include <string>

#include "formats/status.h"

namespace tabulon {

struct SchemaIniResult {
    Status status;              // not ok: schema.ini was not written, and why
    bool kept_for_run = false;  // ... and the section is kept for this run instead
    // The import reads the source as the section says.
    bool read_as_written() const { return status.is_ok() || kept_for_run; }
};

// file_name: the source's name with its extension; column_count: the column-count box's text
// ("1" is compared as text; a whole number gives that many ColN lines, anything else none);
// folder: the source's folder (with or without a trailing separator); extension: "csv" or
// "txt" (any other writes no section and leaves schema.ini untouched); delimiter: the
// delimiter box's text, used as typed for multi-column txt files.
// A section that could not be read back (an empty delimiter or one holding a line break, more
// columns than a text table may have) is refused: invalid_argument, nothing written or kept.
// Otherwise a status that is not ok (the caller shows "写出临时配置文件失败！…") names the file and
// the reason, and the section is kept for the run.
SchemaIniResult write_schema_ini(const std::string& file_name, const std::string& column_count,
                                 const std::string& folder, const std::string& extension,
                                 const std::string& delimiter);

}  // namespace tabulon
