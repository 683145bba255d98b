// SELECT [DISTINCT] [TOP n] items [INTO target] FROM tables [WHERE] [GROUP BY] [HAVING]
// [ORDER BY], with external-database clauses as source or target and join chains in
// parentheses.
#include <algorithm>
#include <cstdlib>

#include "engine/jet_types.h"
#include "engine/parser.h"
#include "engine/parser_internal.h"

namespace tabulon::engine {
namespace {

// An external-database clause is recognized only as a bracketed token containing ';'. A bracketed
// name without ';' is an ordinary name.
bool is_external_clause(const Token& t) {
    return t.kind == Token::Kind::bracketed && t.text.find(';') != std::string::npos;
}

}  // namespace

Status Parser::select(std::unique_ptr<Select>& out) {
    out = std::make_unique<Select>();
    // The offset is taken before SELECT is consumed, so the Select node points at the keyword.
    out->offset = offset();
    TABULON_RETURN_IF_ERROR(expect_keyword("select"));
    // DISTINCTROW is treated exactly like DISTINCT.
    if (accept_keyword("distinct") || accept_keyword("distinctrow")) out->distinct = true;
    if (accept_keyword("top")) {
        if (peek().kind != Token::Kind::number) return error("expected a number after TOP");
        // TOP keeps the number's leading digits as an integer: "TOP 10" stores 10.
        out->top = std::strtoll(take().text.c_str(), nullptr, 10);
    }
    // "select  into t from u": a column list left empty where it was written out.
    if (is_keyword("into") || is_keyword("from")) return error("the select list is empty");
    do {
        SelectItem item;
        TABULON_RETURN_IF_ERROR(select_item(item));
        out->items.push_back(std::move(item));
    } while (accept_symbol(","));
    if (accept_keyword("into")) {
        out->has_into = true;
        // INTO takes either an external clause followed by its table, or a plain table name, and
        // marks which through into_external.
        if (is_external_clause(peek())) {
            const Token clause = take();
            out->into_external = true;
            TABULON_RETURN_IF_ERROR(external_table(clause, out->into_database, out->into_table));
        } else {
            TABULON_RETURN_IF_ERROR(name(out->into_table, "a table name after INTO"));
        }
    }
    TABULON_RETURN_IF_ERROR(expect_keyword("from"));
    // FROM is required, so a select list without FROM fails here.
    TABULON_RETURN_IF_ERROR(table_list(out->from));
    if (accept_keyword("where")) TABULON_RETURN_IF_ERROR(expr(out->where));
    // GROUP and ORDER are consumed only together with the BY that follows them.
    if (is_keyword("group") && is_keyword("by", 1)) {
        take();
        take();
        do {
            ExprPtr e;
            TABULON_RETURN_IF_ERROR(expr(e));
            out->group_by.push_back(std::move(e));
        } while (accept_symbol(","));
    }
    if (accept_keyword("having")) TABULON_RETURN_IF_ERROR(expr(out->having));
    if (is_keyword("order") && is_keyword("by", 1)) {
        take();
        take();
        do {
            OrderItem o;
            TABULON_RETURN_IF_ERROR(expr(o.expr));
            if (accept_keyword("desc")) o.descending = true;
            else accept_keyword("asc");
            out->order_by.push_back(std::move(o));
        } while (accept_symbol(","));
    }
    // The whole Select is measured once all its clauses are attached.
    return measure(*out);
}

Status Parser::select_item(SelectItem& out) {
    TABULON_RETURN_IF_ERROR(expr(out.expr));
    if (accept_keyword("as")) return name(out.alias, "a column name after AS");
    return Status::ok();
}

// Comma-separated sources each become their own entry. Joins inside one entry are built by
// table_ref.
Status Parser::table_list(std::vector<TableRefPtr>& out) {
    do {
        TableRefPtr t;
        TABULON_RETURN_IF_ERROR(table_ref(t));
        out.push_back(std::move(t));
    } while (accept_symbol(","));
    return Status::ok();
}

// Joins bind left to right: "a join b on p left join c on q" becomes Join(left, Join(inner, a, b),
// c).
Status Parser::table_ref(TableRefPtr& out) {
    TABULON_RETURN_IF_ERROR(table_primary(out));
    for (;;) {
        std::string type;
        // LEFT and RIGHT are taken without looking ahead for JOIN, so a LEFT that [OUTER] JOIN
        // does not follow fails at expect_keyword("join").
        if (is_keyword("join")) type = "inner";
        else if (is_keyword("inner") && is_keyword("join", 1)) type = "inner";
        else if (is_keyword("left") || is_keyword("right"))
            type = is_keyword("left") ? "left" : "right";
        else return Status::ok();
        // The join node is placed at its first keyword: JOIN, INNER, LEFT or RIGHT.
        const size_t at = offset();
        if (!is_keyword("join")) take();
        accept_keyword("outer");
        TABULON_RETURN_IF_ERROR(expect_keyword("join"));
        auto join = std::make_unique<TableRef>();
        join->kind = TableRef::Kind::join;
        join->join_type = type;
        join->offset = at;
        join->left = std::move(out);
        // The right side is a table_primary, so it may itself be a parenthesized join chain.
        TABULON_RETURN_IF_ERROR(table_primary(join->right));
        TABULON_RETURN_IF_ERROR(expect_keyword("on"));
        TABULON_RETURN_IF_ERROR(expr(join->on));
        TABULON_RETURN_IF_ERROR(measure(*join));
        out = std::move(join);
    }
}

Status Parser::table_primary(TableRefPtr& out) {
    if (accept_symbol("(")) {
        // Parenthesized joins share parentheses_ with expr, so they count toward the same depth.
        Nesting level(*this, &Parser::parentheses_);
        if (level.too_deep()) return too_deep();
        TABULON_RETURN_IF_ERROR(table_ref(out));
        out->parenthesized = true;
        return expect_symbol(")");
    }
    out = std::make_unique<TableRef>();
    out->offset = offset();
    if (is_external_clause(peek())) {
        const Token clause = take();
        out->kind = TableRef::Kind::external;
        TABULON_RETURN_IF_ERROR(external_table(clause, out->external, out->name));
    } else {
        TABULON_RETURN_IF_ERROR(name(out->name, "a table name"));
    }
    // An alias may follow AS or stand bare, when the next token passes is_name.
    if (accept_keyword("as")) return name(out->alias, "an alias after AS");
    if (is_name()) out->alias = take().text;
    return Status::ok();
}

// After "[kind;...]": "." then [name] or a file name written bare (result.txt, 2024-1.csv).
Status Parser::external_table(const Token& clause, ExternalDatabase& db, std::string& table) {
    // The scan below works on the raw statement from the next token's offset, not on tokens,
    // because a bare file name such as "2024-1.csv" may have been split into several tokens.
    db = parse_external_database(clause.text);
    TABULON_RETURN_IF_ERROR(expect_symbol("."));
    if (peek().kind == Token::Kind::bracketed) {
        table = take().text;
        return Status::ok();
    }
    const size_t start = peek().offset;
    size_t end = start;
    while (end < sql_.size() && sql_[end] != ' ' && sql_[end] != '\t' && sql_[end] != '\r' &&
           sql_[end] != '\n' && sql_[end] != ',' && sql_[end] != ';' && sql_[end] != ')')
        ++end;
    // The name cannot be empty, so a "," ";" ")" or blank right after the "." is refused.
    if (end == start) return error("expected a table name after the external database");
    // A bare file name may hold blanks ("my list.csv"): it runs on while the next word is not
    // a keyword that can follow a table.
    static const char* const stops[] = {"from", "where", "group", "order", "having", "as", "left",
                                        "right", "inner", "join", "on", "union"};
    // "[kind;...].my list.csv where a = 1": "list.csv" is not a stop word, so the name grows to
    // "my list.csv". "where" then ends it.
    for (;;) {
        size_t next = end;
        while (next < sql_.size() && (sql_[next] == ' ' || sql_[next] == '\t')) ++next;
        // The name ends when no blank follows it, at the end of the text, or when the next
        // character is , ; ) CR or LF.
        if (next == end || next >= sql_.size() || std::string(",;)\r\n").find(sql_[next]) != std::string::npos)
            break;
        size_t word_end = next;
        while (word_end < sql_.size() && std::string(" \t\r\n,;)").find(sql_[word_end]) == std::string::npos)
            ++word_end;
        const std::string word = sql_.substr(next, word_end - next);
        bool stop = false;
        for (const char* k : stops) stop = stop || iequals(word, k);
        if (stop) break;
        end = word_end;
    }
    table = sql_.substr(start, end - start);
    while (peek().kind != Token::Kind::end && peek().offset < end) take();
    return Status::ok();
}

}  // namespace tabulon::engine
