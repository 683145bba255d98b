#pragma once
// How a delimited text file is laid out: whether its first line names the columns, the
// delimiter, the character set and the declared columns. Read from the file's schema.ini section
// (the keys the text driver knows: ColNameHeader, Format, CharacterSet, ColN); a file without a
// section is comma-delimited with a header line.

#include <string>
#include <vector>

#include "formats/status.h"
#include "formats/table.h"
#include "formats/text/ini_file.h"

namespace tabulon {

// The most columns a section may declare: no SQLite build holds a wider table (the engine
// refuses, naming its own limit, a table wider than the one it has).
inline constexpr int kMostTextColumns = 32767;

struct TextColumn {
    std::string name;
    FieldType type = FieldType::Text;   // Text, Memo, Long or Double
};

struct TextLayout {
    bool header = true;            // first line holds column names
    std::string delimiter = ",";   // UTF-8; one character, possibly multi-byte ("，")
    std::string encoding;          // iconv name; empty: the encoding policy decides
    std::vector<TextColumn> columns;   // declared columns (ColN); empty: from the file
};

// Layout of a schema.ini section. unsupported for FixedLength and unknown formats,
// invalid_argument for an empty Delimited() or a bad ColN line.
Status layout_from_section(const IniSection& section, TextLayout& out);

// Layout for file_name in folder: the section kept for it in this run (run_sections.h), else
// its schema.ini section, else the default. A section is the one of exactly that name; one that
// differs only in letter case is taken when no file in the folder bears its own name (written
// on a system that ignores letter case).
Status layout_for_file(const std::string& folder, const std::string& file_name, TextLayout& out);

}  // namespace tabulon
