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

// Layout for file_name in folder: its schema.ini section when there is one, else the default.
Status layout_for_file(const std::string& folder, const std::string& file_name, TextLayout& out);

}  // namespace tabulon
