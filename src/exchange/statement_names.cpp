/*
 * Decides whether a name can go bare into a generated statement or must be bracketed.
 * name_after_clause brackets a name that is empty, has a leading or trailing blank, has a stop
 * word after a blank, or holds a byte that is neither an identifier byte nor a passable symbol.
 * column_reference takes identifier bytes only, and it also brackets empty and all-digit names.
 */
#include "exchange/statement_names.h"

#include "engine/jet_types.h"

namespace tabulon::exchange {
namespace {

bool is_identifier_byte(unsigned char c) {
    // Every byte from 0x80 up passes, so each byte of a multi-byte UTF-8 name such as "表一" is
    // accepted and the name stays bare.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '$' || c >= 0x80;
}

// Characters the lexer takes as symbols and the bare-name reader passes over.
bool is_passable_symbol(char c) { return std::string_view(" .-+&!=<>*\\^(").find(c) != std::string_view::npos; }

// Words that end a bare name written with blanks ("a from b.csv" reads as "a").
bool is_stop_word(std::string_view word) {
    static const char* const stops[] = {"from", "where", "group", "order", "having", "as", "left",
                                        "right", "inner", "join", "on", "union"};
    for (const char* s : stops)
        if (engine::iequals(word, s)) return true;
    return false;
}

bool holds_stop_word(std::string_view name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t blank = name.find(' ', start);
        if (blank == std::string_view::npos) blank = name.size();
        // start > 0 skips the first word, so only a stop word after a blank counts: "a from b" is
        // caught, "from" alone is not.
        if (start > 0 && is_stop_word(name.substr(start, blank - start))) return true;
        start = blank + 1;
    }
    return false;
}

}  // namespace

std::string name_after_clause(std::string_view name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || holds_stop_word(name))
        return bracketed(name);
    for (char c : name)
        if (!is_identifier_byte(static_cast<unsigned char>(c)) && !is_passable_symbol(c))
            return bracketed(name);
    return std::string(name);
}

std::string column_reference(std::string_view name) {
    bool all_digits = true;
    for (char c : name) {
        if (!is_identifier_byte(static_cast<unsigned char>(c))) return bracketed(name);
        all_digits = all_digits && c >= '0' && c <= '9';
    }
    // An all-digit name such as "12" is bracketed, so it is not taken as a number.
    return name.empty() || all_digits ? bracketed(name) : std::string(name);
}

}  // namespace tabulon::exchange
