#pragma once
// Jet SQL tokens. Identifiers may start with a digit ("1_1") and take every byte >= 0x80, so
// Chinese names need no brackets; [bracketed names] keep everything up to the closing bracket
// (external-database clauses among them); strings are '...' or "..." with the quote doubled
// inside; #dates# are m/d/yyyy or yyyy-mm-dd with an optional time.

#include <string>
#include <vector>

#include "formats/status.h"

namespace tabulon::engine {

struct Token {
    enum class Kind { identifier, bracketed, number, string, date, symbol, end };
    Kind kind = Kind::end;
    std::string text;    // name, string content, date text, number text or symbol
    size_t offset = 0;   // byte offset in the statement
};

Status tokenize(const std::string& sql, std::vector<Token>& out);

// Character (not byte) position of a byte offset, 1-based, for messages.
size_t character_position(const std::string& sql, size_t offset);

}  // namespace tabulon::engine
