/*
 * Holds the Parser's token helpers, its error texts, the height checks that cap tree depth, the
 * top-level statement dispatch, and the splitting of external-database clause text.
 * parse_statement tokenizes the text, builds a Parser over the tokens, and resets the Statement.
 * statement() then picks a per-statement method by the first keyword, and those methods consume
 * tokens through accept_*, expect_* and name. measure gives each node a height one above its
 * highest child. A too-deep tree is therefore refused at the first node past kMaxExpressionDepth,
 * using only the children's stored heights.
 */
#include "engine/parser.h"

#include <algorithm>

#include "engine/jet_types.h"
#include "engine/parser_internal.h"

namespace tabulon::engine {

namespace {
// These words are compared case-insensitively by is_reserved. An identifier spelled like one
// cannot be a name unless it is bracketed.
const char* const kReserved[] = {
    "select", "from", "where", "into", "and", "or", "not", "xor", "in", "is", "null", "like",
    "between", "exists", "group", "by", "order", "having", "as", "on", "left", "right", "inner",
    "join", "distinct", "union", "set", "values", "mod", "outer", "top", "asc", "desc",
    "distinctrow", "full", "cross",
};
}  // namespace

bool is_reserved(const std::string& word) {
    for (const char* r : kReserved)
        if (iequals(word, r)) return true;
    return false;
}

// A keyword is any identifier token whose text matches case-insensitively, reserved or not. peek
// past the last token returns the last token, which the parser treats as the end of the statement.
bool Parser::is_keyword(const char* word, size_t ahead) const {
    const Token& t = peek(ahead);
    return t.kind == Token::Kind::identifier && iequals(t.text, word);
}

bool Parser::is_symbol(const char* s, size_t ahead) const {
    const Token& t = peek(ahead);
    return t.kind == Token::Kind::symbol && t.text == s;
}

bool Parser::accept_keyword(const char* word) {
    if (!is_keyword(word)) return false;
    take();
    return true;
}

// accept_* consume a token only on a match and otherwise leave the position alone. expect_* turn a
// miss into a syntax error.
bool Parser::accept_symbol(const char* s) {
    if (!is_symbol(s)) return false;
    take();
    return true;
}

Status Parser::expect_keyword(const char* word) {
    if (accept_keyword(word)) return Status::ok();
    return error(std::string("expected ") + word);
}

Status Parser::expect_symbol(const char* s) {
    if (accept_symbol(s)) return Status::ok();
    return error(std::string("expected '") + s + "'");
}

// A bracketed token counts as a name even when its text is reserved, so [select] is a name.
bool Parser::is_name(size_t ahead) const {
    const Token& t = peek(ahead);
    return t.kind == Token::Kind::bracketed ||
           (t.kind == Token::Kind::identifier && !is_reserved(t.text));
}

Status Parser::name(std::string& out, const char* what) {
    if (!is_name()) return error(std::string("expected ") + what);
    out = take().text;
    return Status::ok();
}

// Describes the token not yet consumed. A string token abc shows as 'abc', a bracketed one as
// [abc], a date as #abc#, and any other token in double quotes. The end token shows as "end of
// statement". The position comes from character_position applied to the token's offset.
Status Parser::error(const std::string& expected) const {
    const Token& t = peek();
    const std::string near = t.kind == Token::Kind::end ? "end of statement"
                             : t.kind == Token::Kind::string ? "'" + t.text + "'"
                             : t.kind == Token::Kind::bracketed ? "[" + t.text + "]"
                             : t.kind == Token::Kind::date ? "#" + t.text + "#"
                                                           : "\"" + t.text + "\"";
    return Status::invalid_argument("syntax error at " + near + " (character " +
                                    std::to_string(character_position(sql_, t.offset)) +
                                    "): " + expected);
}

// Names where the refusal happened, which a caller holding the SQL text can supply.
Status too_deep_refusal(const std::string& sql, size_t offset) {
    return Status::limit_exceeded("expression nested too deeply (character " +
                                  std::to_string(character_position(sql, offset)) + ", more than " +
                                  std::to_string(kMaxExpressionDepth) + " levels)");
}

Status chain_too_long_refusal(const std::string& sql, size_t offset) {
    return Status::limit_exceeded("expression nested too deeply (character " +
                                  std::to_string(character_position(sql, offset)) +
                                  ", a chain of more than " + std::to_string(kMaxChainOperands) +
                                  " operands)");
}

// The form for callers that have no text or offset at hand.
Status too_deep_refusal() {
    return Status::limit_exceeded("expression nested too deeply (more than " + std::to_string(kMaxExpressionDepth) +
                                  " levels)");
}

Status Parser::too_deep() const { return too_deep_refusal(sql_, peek().offset); }

// Children must be measured before their parent, because only their stored heights are read. For
// example, leaves have height 1 and (a + b) gets 2. A node reaching 101 is refused, and the
// refusal points at its own offset.
Status Parser::measure(Expr& e) const {
    int below = 0;
    for (const ExprPtr& a : e.args) below = std::max(below, a->height);
    if (e.select) below = std::max(below, e.select->height);
    e.height = below + 1;
    if (e.height > kMaxExpressionDepth) return too_deep_refusal(sql_, e.offset);
    return Status::ok();
}

// A join's height counts its left and right tables and its ON condition. A named table has none of
// these, so its height is 1.
Status Parser::measure(TableRef& t) const {
    int below = 0;
    if (t.left) below = std::max(below, t.left->height);
    if (t.right) below = std::max(below, t.right->height);
    if (t.on) below = std::max(below, t.on->height);
    t.height = below + 1;
    if (t.height > kMaxExpressionDepth) return too_deep_refusal(sql_, t.offset);
    return Status::ok();
}

// A SELECT sits one level above the highest of its items, tables, GROUP BY, ORDER BY, WHERE and
// HAVING.
Status Parser::measure(Select& s) const {
    int below = 0;
    for (const SelectItem& i : s.items) below = std::max(below, i.expr->height);
    for (const TableRefPtr& t : s.from) below = std::max(below, t->height);
    for (const ExprPtr& e : s.group_by) below = std::max(below, e->height);
    for (const OrderItem& o : s.order_by) below = std::max(below, o.expr->height);
    if (s.where) below = std::max(below, s.where->height);
    if (s.having) below = std::max(below, s.having->height);
    s.height = below + 1;
    if (s.height > kMaxExpressionDepth) return too_deep_refusal(sql_, s.offset);
    return Status::ok();
}

// Every branch except SELECT consumes its keyword here; select() reads SELECT itself. Afterwards
// one optional ";" is accepted, and then the end must follow. So "SELECT 1; SELECT 2" fails at the
// second SELECT with "expected end of statement".
Status Parser::statement(Statement& out) {
    if (is_keyword("select")) {
        out.kind = Statement::Kind::select;
        TABULON_RETURN_IF_ERROR(select(out.select));
    } else if (accept_keyword("create")) {
        TABULON_RETURN_IF_ERROR(create(out));
    } else if (accept_keyword("drop")) {
        TABULON_RETURN_IF_ERROR(drop(out));
    } else if (accept_keyword("alter")) {
        TABULON_RETURN_IF_ERROR(alter(out));
    } else if (accept_keyword("update")) {
        TABULON_RETURN_IF_ERROR(update(out));
    } else if (accept_keyword("delete")) {
        TABULON_RETURN_IF_ERROR(delete_rows(out));
    } else if (accept_keyword("insert")) {
        TABULON_RETURN_IF_ERROR(insert(out));
    } else {
        return error("expected SELECT, CREATE, DROP, ALTER, UPDATE, DELETE or INSERT");
    }
    accept_symbol(";");
    if (peek().kind != Token::Kind::end) return error("expected end of statement");
    return Status::ok();
}

// out is reset only after tokenizing succeeds. A tokenizer error therefore returns with out
// untouched.
Status parse_statement(const std::string& sql, Statement& out) {
    std::vector<Token> tokens;
    TABULON_RETURN_IF_ERROR(tokenize(sql, tokens));
    Parser p(sql, std::move(tokens));
    out = Statement();
    return p.statement(out);
}

// For "Excel 8.0;HDR=NO;DATABASE=/a.xls", kind becomes "Excel 8.0", HDR maps to "NO" and DATABASE
// to "/a.xls". Keys are trimmed of spaces and ASCII-uppercased, while values are not trimmed.
// Parts without '=' are skipped, and a repeated key keeps its last value. Text without ';' yields
// only a kind.
ExternalDatabase parse_external_database(const std::string& text) {
    ExternalDatabase db;
    size_t semi = text.find(';');
    db.kind = text.substr(0, semi);
    while (!db.kind.empty() && db.kind.back() == ' ') db.kind.pop_back();
    while (!db.kind.empty() && db.kind.front() == ' ') db.kind.erase(db.kind.begin());
    while (semi != std::string::npos) {
        const size_t start = semi + 1;
        // semi advances before the continue below, so a part without '=' cannot stall the loop.
        semi = text.find(';', start);
        const std::string part = text.substr(start, semi == std::string::npos ? std::string::npos
                                                                             : semi - start);
        const size_t eq = part.find('=');
        if (eq == std::string::npos) continue;
        std::string key = part.substr(0, eq);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        while (!key.empty() && key.front() == ' ') key.erase(key.begin());
        for (char& c : key)
            if (c >= 'a' && c <= 'z') c = char(c - 32);
        if (key == "DATABASE") {
            // A path may hold ';': the database runs to the end of the clause.
            db.options[key] = text.substr(start + eq + 1);
            break;
        }
        db.options[key] = part.substr(eq + 1);
    }
    return db;
}

}  // namespace tabulon::engine
