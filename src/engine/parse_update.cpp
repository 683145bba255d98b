// UPDATE t1[,t2...] SET target = value, ... [WHERE]; DELETE [t.*] FROM tables [WHERE];
// INSERT INTO t [(columns)] VALUES (...)[, (...)] | SELECT ...
#include "engine/jet_types.h"
#include "engine/parser_internal.h"

namespace tabulon::engine {

// Runs after statement() has consumed UPDATE. It reads one or more comma-separated table names,
// then one or more assignments, then an optional WHERE. Each assignment's target and value are
// stored as a pair in out.assignments.
Status Parser::update(Statement& out) {
    out.kind = Statement::Kind::update;
    do {
        std::string t;
        TABULON_RETURN_IF_ERROR(name(t, "a table name"));
        out.tables.push_back(t);
    } while (accept_symbol(","));
    TABULON_RETURN_IF_ERROR(expect_keyword("set"));
    do {
        ExprPtr target, value;
        TABULON_RETURN_IF_ERROR(expr(target));
        // expr() reads "a = 1" as a single binary "=" node whose args are [a, 1]. The split below
        // recovers target a and value 1. When the parsed expression is not such a node, a separate
        // "=" and value must follow it.
        if (target->kind == Expr::Kind::binary && target->op == "=") {
            // "a = b" was read as one comparison: split it back into target and value.
            value = std::move(target->args[1]);
            target = std::move(target->args[0]);
        } else {
            TABULON_RETURN_IF_ERROR(expect_symbol("="));
            TABULON_RETURN_IF_ERROR(expr(value));
        }
        // The check is made after the split, so "SET 1 = 2" or "SET f(x) = 1" is refused here.
        if (target->kind != Expr::Kind::column) return error("expected a column to assign to");
        out.assignments.emplace_back(std::move(target), std::move(value));
    } while (accept_symbol(","));
    if (accept_keyword("where")) TABULON_RETURN_IF_ERROR(expr(out.where));
    return Status::ok();
}

// Runs after DELETE. Before FROM it accepts "*", a table name, or "name.*", and records only the
// name. FROM then takes one or more table names, and an optional WHERE follows.
Status Parser::delete_rows(Statement& out) {
    out.kind = Statement::Kind::delete_rows;
    // is_keyword only peeks, so the FROM is still there for expect_keyword below.
    if (!is_keyword("from")) {
        // DELETE t.* FROM ..., DELETE * FROM ..., DELETE t FROM ...
        if (accept_symbol("*")) {
        } else {
            TABULON_RETURN_IF_ERROR(name(out.table, "a table name"));
            if (accept_symbol(".")) TABULON_RETURN_IF_ERROR(expect_symbol("*"));
        }
    }
    TABULON_RETURN_IF_ERROR(expect_keyword("from"));
    do {
        std::string t;
        TABULON_RETURN_IF_ERROR(name(t, "a table name"));
        out.tables.push_back(t);
    } while (accept_symbol(","));
    // With "*" or nothing before FROM, the first listed table is the one deleted from. For
    // example, "DELETE FROM a, b" sets table to a. The loop above always reads at least one name,
    // so front() has an element.
    if (out.table.empty()) out.table = out.tables.front();
    if (accept_keyword("where")) TABULON_RETURN_IF_ERROR(expr(out.where));
    return Status::ok();
}

// Runs after INSERT. The optional column list fills out.names. After it comes either a SELECT or
// one or more parenthesized VALUES rows. Row widths are not checked against the column list here.
Status Parser::insert(Statement& out) {
    out.kind = Statement::Kind::insert;
    TABULON_RETURN_IF_ERROR(expect_keyword("into"));
    TABULON_RETURN_IF_ERROR(name(out.table, "a table name"));
    if (accept_symbol("(")) {
        do {
            std::string c;
            TABULON_RETURN_IF_ERROR(name(c, "a column name"));
            out.names.push_back(c);
        } while (accept_symbol(","));
        TABULON_RETURN_IF_ERROR(expect_symbol(")"));
    }
    // is_keyword leaves SELECT unconsumed because select() reads that keyword itself. The column
    // list read above is kept alongside out.select.
    if (is_keyword("select")) return select(out.select);
    TABULON_RETURN_IF_ERROR(expect_keyword("values"));
    do {
        TABULON_RETURN_IF_ERROR(expect_symbol("("));
        std::vector<ExprPtr> row;
        do {
            ExprPtr e;
            TABULON_RETURN_IF_ERROR(expr(e));
            row.push_back(std::move(e));
        } while (accept_symbol(","));
        TABULON_RETURN_IF_ERROR(expect_symbol(")"));
        out.values.push_back(std::move(row));
    } while (accept_symbol(","));
    return Status::ok();
}

}  // namespace tabulon::engine
