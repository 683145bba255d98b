#pragma once
// Putting paths and names into generated statements so the engine reads back exactly what was
// meant. A name or path that reads back as itself is written as it is, so ordinary statements
// keep their plain text; one holding a character that would end or split it is bracketed, with
// every "]" inside brackets doubled (the engine's lexer reads "]]" as one "]").

#include <string>
#include <string_view>

#include "engine/bracketed_name.h"

namespace tabulon::exchange {

using engine::bracketed;
using engine::inside_brackets;

// A table or file name after an external-database clause's ".": bare when the engine's reading
// of a bare name gives it back unchanged (blanks allowed), else "[name]".
std::string name_after_clause(std::string_view name);

// A column name in a select list or an index: bare when it is a plain identifier, else "[name]".
std::string column_reference(std::string_view name);

}  // namespace tabulon::exchange
