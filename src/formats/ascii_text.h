#pragma once
// ASCII-only text helpers shared by the codecs, the engine and the program: names of files,
// sheets, tables and keys compare without regard to ASCII letter case (as Jet and SQLite compare
// them); other characters, Chinese included, compare exactly.

#include <string>
#include <string_view>

namespace tabulon {

// text without the blanks and tabs at either end.
std::string_view trim_blanks(std::string_view text);

// Copies with A-Z lower-cased (a-z upper-cased); other bytes unchanged.
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);

// Equal when lower-cased in ASCII.
bool iequals(std::string_view a, std::string_view b);

}  // namespace tabulon
