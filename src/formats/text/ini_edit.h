#pragma once
// An ini file (schema.ini) changed one section at a time, as someone else's file: every line
// not in that section keeps its bytes and its own line end, the byte order mark stays, and the
// new lines take the file's encoding and the line end it already uses (CR LF for a new file).
// Lines are decoded one at a time to find the section headers: in GB18030 and UTF-8 a line
// break byte is never part of a character, but ']' can be the second byte of a GB18030 one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/status.h"
#include "formats/text/ini_file.h"

namespace tabulon {

class IniEdit {
public:
    // bytes: the whole file, "" for a new one. UTF-8 when it starts with a byte order mark,
    // GB18030 otherwise, as load_schema_ini reads it. corrupt when a line does not decode.
    Status parse(std::string_view bytes);
    // True when the section of exactly that name holds these lines (blank lines and the blanks
    // around each line aside).
    bool says(const IniSection& section) const;
    // Puts the section in place of the one of its name (its trailing blank lines kept, as a
    // separator) or after the last line. invalid_argument when the file's encoding cannot hold
    // a line of it.
    Status put(const IniSection& section);
    std::string bytes() const;

private:
    struct Line {
        std::string bytes;   // without its line end
        std::string end;     // "\r\n", "\n", "\r", or "" for a last line without one
        std::optional<std::string> header;   // the section it opens, decoded
        std::string text;    // decoded
    };
    // [first, last) of the named section's header and content lines, without trailing blanks;
    // nullopt when there is none.
    std::optional<std::pair<size_t, size_t>> find(std::string_view name) const;
    Status encode(const std::string& text, Line& out) const;

    std::string bom_;
    bool utf8_ = false;
    std::string line_end_ = "\r\n";
    std::vector<Line> lines_;
};

}  // namespace tabulon
