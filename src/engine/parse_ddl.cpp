// CREATE TABLE / CREATE [UNIQUE] INDEX / DROP TABLE / DROP INDEX / ALTER TABLE ... ADD [COLUMN],
// ALTER COLUMN, DROP [COLUMN].
#include <algorithm>
#include <cstdlib>

#include "engine/jet_types.h"
#include "engine/parser_internal.h"

namespace tabulon::engine {

// Reads the column name, then a type word that may be bracketed, then optional IDENTITY or a
// length in parentheses, then any modifiers. Where a column definition ends is left to the caller.
Status Parser::column_def(ColumnDef& out) {
    TABULON_RETURN_IF_ERROR(name(out.name, "a column name"));
    if (peek().kind != Token::Kind::identifier && peek().kind != Token::Kind::bracketed)
        return error("expected a type for column " + out.name);
    out.type_word = take().text;
    // An IDENTITY argument list is skipped token by token and nothing in it is kept. The loop also
    // stops at the end of the statement, so a missing ")" is reported by expect_symbol rather than
    // looping past the text.
    if (accept_keyword("identity")) {
        out.identity = true;
        if (accept_symbol("(")) {
            while (!is_symbol(")") && peek().kind != Token::Kind::end) take();
            TABULON_RETURN_IF_ERROR(expect_symbol(")"));
        }
    } else if (accept_symbol("(")) {
        if (peek().kind != Token::Kind::number) return error("expected a length");
        // Lengths are clamped: "varchar(99999999)" stores 100000, while "text(255)" stores 255.
        out.length = int(std::min(100000L, std::strtol(take().text.c_str(), nullptr, 10)));
        if (accept_symbol(",")) {
            if (peek().kind != Token::Kind::number) return error("expected a scale");
            // A scale is checked to be a number and then dropped. Only the length reaches
            // ColumnDef.
            take();
        }
        TABULON_RETURN_IF_ERROR(expect_symbol(")"));
    }
    // The type words COUNTER and AUTOINCREMENT mark the column as identity even without the
    // IDENTITY keyword, in any letter case.
    if (iequals(out.type_word, "counter") || iequals(out.type_word, "autoincrement"))
        out.identity = true;
    // Modifiers may come in any order and may repeat. A bare NULL is accepted and ignored, and
    // PRIMARY KEY is consumed but not recorded. Any other token ends the definition with success,
    // which leaves "," or ")" for the caller.
    for (;;) {
        // The two-token lookahead leaves a NOT that is not followed by NULL unconsumed.
        if (is_keyword("not") && is_keyword("null", 1)) {
            take();
            take();
            out.not_null = true;
        } else if (accept_keyword("null")) {
        } else if (is_keyword("primary") && is_keyword("key", 1)) {
            take();
            take();
        } else {
            return Status::ok();
        }
    }
}

// The caller has already taken CREATE. This method picks TABLE or INDEX from the next keyword.
Status Parser::create(Statement& out) {
    if (accept_keyword("table")) {
        out.kind = Statement::Kind::create_table;
        TABULON_RETURN_IF_ERROR(name(out.table, "a table name"));
        TABULON_RETURN_IF_ERROR(expect_symbol("("));
        // At least one column is required, so "CREATE TABLE t ()" fails inside column_def, where
        // ")" is not a name.
        do {
            ColumnDef c;
            TABULON_RETURN_IF_ERROR(column_def(c));
            out.columns.push_back(std::move(c));
        } while (accept_symbol(","));
        return expect_symbol(")");
    }
    // UNIQUE is read before the INDEX check, so "CREATE UNIQUE TABLE" fails with the INDEX
    // message.
    out.unique = accept_keyword("unique");
    if (!accept_keyword("index")) return error("expected TABLE or INDEX after CREATE");
    out.kind = Statement::Kind::create_index;
    TABULON_RETURN_IF_ERROR(name(out.name, "an index name"));
    TABULON_RETURN_IF_ERROR(expect_keyword("on"));
    TABULON_RETURN_IF_ERROR(name(out.table, "a table name"));
    TABULON_RETURN_IF_ERROR(expect_symbol("("));
    do {
        std::string column;
        TABULON_RETURN_IF_ERROR(name(column, "a column name"));
        // names and descending grow together, so entry i of each describes the i-th key column.
        // ASC is accepted and gives false.
        out.names.push_back(column);
        bool desc = accept_keyword("desc");
        if (!desc) accept_keyword("asc");
        out.descending.push_back(desc);
    } while (accept_symbol(","));
    TABULON_RETURN_IF_ERROR(expect_symbol(")"));
    // Only identifier tokens are skipped after WITH. Whatever follows them is left for the caller.
    if (accept_keyword("with")) {
        while (peek().kind == Token::Kind::identifier) take();  // PRIMARY, DISALLOW NULL, ...
    }
    return Status::ok();
}

Status Parser::drop(Statement& out) {
    if (accept_keyword("table")) {
        out.kind = Statement::Kind::drop_table;
        // DROP TABLE takes only the table name, while DROP INDEX needs both the index name and the
        // ON table.
        return name(out.table, "a table name");
    }
    if (accept_keyword("index")) {
        out.kind = Statement::Kind::drop_index;
        TABULON_RETURN_IF_ERROR(name(out.name, "an index name"));
        TABULON_RETURN_IF_ERROR(expect_keyword("on"));
        return name(out.table, "a table name");
    }
    return error("expected TABLE or INDEX after DROP");
}

Status Parser::alter(Statement& out) {
    // COLUMN is optional in all three forms below.
    TABULON_RETURN_IF_ERROR(expect_keyword("table"));
    TABULON_RETURN_IF_ERROR(name(out.table, "a table name"));
    if (accept_keyword("add")) {
        accept_keyword("column");
        out.kind = Statement::Kind::alter_add;
        ColumnDef c;
        TABULON_RETURN_IF_ERROR(column_def(c));
        out.columns.push_back(std::move(c));
        return Status::ok();
    }
    if (is_keyword("alter")) {
        take();
        accept_keyword("column");
        // ALTER COLUMN goes through column_def too, so it carries a full definition: name, type
        // and modifiers.
        out.kind = Statement::Kind::alter_column;
        ColumnDef c;
        TABULON_RETURN_IF_ERROR(column_def(c));
        out.columns.push_back(std::move(c));
        return Status::ok();
    }
    if (accept_keyword("drop")) {
        accept_keyword("column");
        out.kind = Statement::Kind::alter_drop;
        // A dropped column's name goes to out.name, not to columns.
        return name(out.name, "a column name");
    }
    return error("expected ADD, ALTER or DROP");
}

}  // namespace tabulon::engine
