/*
 * Splits a Jet SQL statement into tokens: names, bracketed names, strings, #date# literals,
 * numbers and symbols, always ending with an end token. Each token records its byte offset in the
 * statement, and error_at turns that offset into a 1-based character position for messages.
 * follows_name looks back at the tokens already produced to decide whether a '.' starts a number
 * or qualifies a name. Names may contain any byte of 0x80 or above, so UTF-8 letters need no
 * special handling.
 */
#include "engine/lexer.h"

namespace tabulon::engine {
namespace {

// Bytes of 0x80 and above count as name characters, so every byte of a UTF-8 letter is kept inside
// an identifier.
bool is_ident_char(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '$' || c >= 0x80;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The position is counted in characters, not bytes, so a message points at the right place in text
// holding multi-byte letters.
Status error_at(const std::string& sql, size_t offset, const std::string& what) {
    return Status::invalid_argument("syntax error: " + what + " at character " +
                                    std::to_string(character_position(sql, offset)));
}

// A '.' right after a name qualifies it ([x].1_1, t.2a): it starts no number.
bool follows_name(const std::string& sql, const std::vector<Token>& tokens, size_t offset) {
    // With no earlier token there is nothing to qualify, and the '.' may start a number such as
    // .5.
    if (tokens.empty() || offset == 0) return false;
    const Token::Kind last = tokens.back().kind;
    if (last != Token::Kind::identifier && last != Token::Kind::bracketed) return false;
    // Requires the '.' to touch the name, so "t .5" (with a blank) reads .5 as a number, while
    // "t.2a" keeps '.' as a symbol.
    const unsigned char before = static_cast<unsigned char>(sql[offset - 1]);
    return before == ']' || is_ident_char(before);
}

}  // namespace

// 1-based count of the UTF-8 characters that start before offset; for example, in "é=" offset 2
// gives 2.
size_t character_position(const std::string& sql, size_t offset) {
    size_t chars = 1;
    for (size_t i = 0; i < offset && i < sql.size(); ++i)
        chars += (static_cast<unsigned char>(sql[i]) & 0xC0) != 0x80;
    return chars;
}

// Clears out first; on error, out holds the tokens read so far without an end token.
Status tokenize(const std::string& sql, std::vector<Token>& out) {
    out.clear();
    size_t i = 0;
    const size_t n = sql.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(sql[i]);
        // Only these four ASCII blanks separate tokens; other control bytes fall through to the
        // symbol check and are rejected.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        // Full-width blank (U+3000) typed by Chinese input methods counts as a blank.
        if (c == 0xE3 && i + 2 < n && (unsigned char)sql[i + 1] == 0x80 &&
            (unsigned char)sql[i + 2] == 0x80) {
            // Skips the three UTF-8 bytes E3 80 80 together, so no partial character is left
            // behind.
            i += 3;
            continue;
        }
        Token t;
        t.offset = i;
        if (c == '[') {
            // "]]" inside brackets stands for one "]", so a path or name holding "]" can be
            // bracketed (the routines that build statements double it).
            size_t j = i + 1;
            // Each "]]" adds one ']' and the search continues after it; for example, [a]]b] gives
            // the name a]b.
            for (;;) {
                const size_t close = sql.find(']', j);
                if (close == std::string::npos) return error_at(sql, i, "unclosed [");
                t.text.append(sql, j, close - j);
                // A single ']' that is not doubled closes the name.
                if (close + 1 < n && sql[close + 1] == ']') {
                    t.text += ']';
                    j = close + 2;
                    continue;
                }
                i = close + 1;
                break;
            }
            // No table or column has an empty name: say so here rather than as a syntax error
            // at whatever token follows, or an unknown column named by nothing.
            if (t.text.empty()) return error_at(sql, t.offset, "an empty name []");
            t.kind = Token::Kind::bracketed;
        } else if (c == '\'' || c == '"') {
            t.kind = Token::Kind::string;
            size_t j = i + 1;
            for (;;) {
                if (j >= n) return error_at(sql, i, "unclosed string");
                if (sql[j] == char(c)) {
                    // For example, 'it''s' gives the text it's.
                    if (j + 1 < n && sql[j + 1] == char(c)) {
                        t.text += char(c);
                        j += 2;
                        continue;
                    }
                    break;
                }
                t.text += sql[j++];
            }
            // Moves past the closing quote.
            i = j + 1;
        } else if (c == '#') {
            // The date text is kept raw, without parsing or escapes; the first '#' after the
            // opening one closes it.
            const size_t close = sql.find('#', i + 1);
            if (close == std::string::npos) return error_at(sql, i, "unclosed #date#");
            t.kind = Token::Kind::date;
            t.text = sql.substr(i + 1, close - i - 1);
            i = close + 1;
        } else if (is_digit(char(c)) ||
                   (c == '.' && i + 1 < n && is_digit(sql[i + 1]) && !follows_name(sql, out, i))) {
            size_t j = i;
            while (j < n && is_digit(sql[j])) ++j;
            // Digits followed by a name character make an identifier, such as 1_1 or 2a, unless
            // that character begins an exponent; so 1e5 is a number, while 1ex is an identifier.
            if (j < n && is_ident_char(static_cast<unsigned char>(sql[j])) &&
                !((sql[j] == 'e' || sql[j] == 'E') && j + 1 < n &&
                  (is_digit(sql[j + 1]) || sql[j + 1] == '-' || sql[j + 1] == '+'))) {
                while (j < n && is_ident_char(static_cast<unsigned char>(sql[j]))) ++j;
                t.kind = Token::Kind::identifier;  // 1_1, 2a
            } else {
                // The fraction also covers the leading-'.' case, where the digit loop above read
                // nothing.
                if (j < n && sql[j] == '.') {
                    ++j;
                    while (j < n && is_digit(sql[j])) ++j;
                }
                // An 'e' without following digits is not consumed; for example, "1e-x" ends the
                // number at "1".
                if (j < n && (sql[j] == 'e' || sql[j] == 'E')) {
                    size_t k = j + 1;
                    if (k < n && (sql[k] == '-' || sql[k] == '+')) ++k;
                    if (k < n && is_digit(sql[k])) {
                        j = k;
                        while (j < n && is_digit(sql[j])) ++j;
                    }
                }
                t.kind = Token::Kind::number;
            }
            t.text = sql.substr(i, j - i);
            i = j;
        } else if (is_ident_char(c)) {
            size_t j = i;
            while (j < n && is_ident_char(static_cast<unsigned char>(sql[j]))) ++j;
            t.kind = Token::Kind::identifier;
            t.text = sql.substr(i, j - i);
            i = j;
        } else {
            t.kind = Token::Kind::symbol;
            // Two-character operators are tried first, so "<=" is not split into "<" and "=".
            static const char* two[] = {"<>", "<=", ">=", "!="};
            bool matched = false;
            for (const char* s : two)
                if (sql.compare(i, 2, s) == 0) {
                    t.text = s;
                    i += 2;
                    matched = true;
                    break;
                }
            if (!matched) {
                // Any character outside this set ends tokenizing with an error that names it.
                if (std::string("(),.;!=<>+-*/\\&^").find(char(c)) == std::string::npos)
                    return error_at(sql, i, "unexpected character '" + std::string(1, char(c)) + "'");
                t.text = std::string(1, char(c));
                ++i;
            }
        }
        out.push_back(std::move(t));
    }
    // The end token sits at the statement's length, so an error at the end of input still has a
    // position.
    Token end;
    end.kind = Token::Kind::end;
    end.offset = n;
    out.push_back(end);
    return Status::ok();
}

}  // namespace tabulon::engine
