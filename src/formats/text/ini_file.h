#pragma once
// schema.ini as lines grouped in sections: what the text driver reads a file's layout from, and
// what write_schema_ini rewrites one section of while keeping every other section and its order.
// Section names are file names and compare exactly: on this system "ONE.csv" and "one.csv" are
// two files, each with a section of its own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/status.h"

namespace tabulon {

struct IniSection {
    std::string name;                 // between the brackets
    std::vector<std::string> lines;   // the lines after the header, as written (no line ends)
};

struct IniFile {
    std::vector<std::string> preamble;   // lines before the first section
    std::vector<IniSection> sections;

    IniSection* find(std::string_view name);
    const IniSection* find(std::string_view name) const;
    // Text with CR LF after every line.
    std::string to_text() const;
};

IniFile parse_ini(std::string_view utf8_text);
// The section name a line opens ("[name]", blanks around it allowed), or nullopt for any other
// line. The name runs to the last ']': file names may hold brackets themselves.
std::optional<std::string_view> section_header(std::string_view line);
// Value of key in a section (key compared without case, spaces around '=' trimmed).
std::optional<std::string> ini_value(const IniSection& section, std::string_view key);

// Reads folder's "schema.ini": GB18030, or UTF-8 when it starts with a byte-order mark.
// not_found when there is none.
Status load_schema_ini(const std::string& folder, IniFile& out);
// folder joined with a file name; folder may end in '/' or '\\'.
std::string join_folder(const std::string& folder, const std::string& name);

}  // namespace tabulon
