// Statements back to Jet SQL: names bracketed, every compound expression parenthesized, so the
// printed text parses to the same tree meaning.
#include <map>

#include "engine/ast.h"
#include "engine/bracketed_name.h"

namespace tabulon::engine {
namespace {

// Each single quote is doubled, so O'Brien prints as 'O''Brien'.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

// DATABASE is written last among the options, whatever its place in db.options. Because
// parse_external_database reads DATABASE to the end of the text, a ';' in the path stays part of
// the path when the text is parsed again.
std::string clause(const ExternalDatabase& db) {
    std::string out = "[" + inside_brackets(db.kind);
    for (const auto& [key, value] : db.options)
        if (key != "DATABASE") out += ";" + key + "=" + inside_brackets(value);
    if (db.options.count("DATABASE")) out += ";DATABASE=" + inside_brackets(db.database());
    return out + "]";
}

std::string print_select(const Select& s);

// The word operators are stored in lower case and printed in upper case. Symbols such as "+" or
// "&" pass through unchanged.
std::string operator_word(const std::string& op) {
    if (op == "and") return "AND";
    if (op == "or") return "OR";
    if (op == "xor") return "XOR";
    if (op == "mod") return "MOD";
    return op;
}

// Every join is wrapped in parentheses, so nested joins print as ((a INNER JOIN b ON x) LEFT JOIN
// c ON y). Any join_type other than left or right prints as INNER.
std::string print_table(const TableRef& t) {
    switch (t.kind) {
    case TableRef::Kind::named:
        return bracketed(t.name) + (t.alias.empty() ? "" : " AS " + bracketed(t.alias));
    case TableRef::Kind::external:
        return clause(t.external) + "." + bracketed(t.name) + (t.alias.empty() ? "" : " AS " + bracketed(t.alias));
    case TableRef::Kind::join: {
        const char* word = t.join_type == "left" ? " LEFT JOIN " : t.join_type == "right"
                                                                     ? " RIGHT JOIN " : " INNER JOIN ";
        return "(" + print_table(*t.left) + word + print_table(*t.right) + " ON " +
               print_expr(*t.on) + ")";
    }
    }
    return "";
}

// Printing starts at index `from`. The IN-list printer passes 1 to skip args[0], the value being
// tested.
std::string list(const std::vector<ExprPtr>& items, size_t from = 0) {
    std::string out;
    for (size_t i = from; i < items.size(); ++i) out += (i > from ? ", " : "") + print_expr(*items[i]);
    return out;
}

std::string print_select(const Select& s) {
    std::string out = "SELECT ";
    if (s.distinct) out += "DISTINCT ";
    // A negative top means no TOP clause.
    if (s.top >= 0) out += "TOP " + std::to_string(s.top) + " ";
    for (size_t i = 0; i < s.items.size(); ++i) {
        out += (i ? ", " : "") + print_expr(*s.items[i].expr);
        if (!s.items[i].alias.empty()) out += " AS " + bracketed(s.items[i].alias);
    }
    if (s.has_into)
        out += " INTO " + (s.into_external ? clause(s.into_database) + "." : std::string()) +
               bracketed(s.into_table);
    out += " FROM ";
    for (size_t i = 0; i < s.from.size(); ++i) out += (i ? ", " : "") + print_table(*s.from[i]);
    if (s.where) out += " WHERE " + print_expr(*s.where);
    if (!s.group_by.empty()) out += " GROUP BY " + list(s.group_by);
    if (s.having) out += " HAVING " + print_expr(*s.having);
    if (!s.order_by.empty()) {
        out += " ORDER BY ";
        for (size_t i = 0; i < s.order_by.size(); ++i)
            out += (i ? ", " : "") + print_expr(*s.order_by[i].expr) +
                   (s.order_by[i].descending ? " DESC" : "");
    }
    return out;
}

// Counter and autoincrement types already imply identity, so IDENTITY(1,1) is written only for
// other types. A negative length prints no parentheses.
std::string column_def(const ColumnDef& c) {
    std::string out = bracketed(c.name) + " " + c.type_word;
    if (c.length >= 0) out += "(" + std::to_string(c.length) + ")";
    if (c.identity && !(c.type_word == "counter" || c.type_word == "autoincrement")) out += " IDENTITY(1,1)";
    if (c.not_null) out += " NOT NULL";
    return out;
}

}  // namespace

// Every compound expression is parenthesized. The prefix `no` is "NOT " for negated IN, EXISTS,
// BETWEEN and LIKE.
std::string print_expr(const Expr& e) {
    const std::string no = e.negated ? "NOT " : "";
    switch (e.kind) {
    case Expr::Kind::number: return e.op.empty() ? e.text : e.op;
    case Expr::Kind::string: return quoted(e.text);
    case Expr::Kind::date: return "#" + e.text + "#";
    case Expr::Kind::null: return "NULL";
    case Expr::Kind::column: return (e.table.empty() ? "" : bracketed(e.table) + ".") + bracketed(e.text);
    case Expr::Kind::star: return e.table.empty() ? "*" : bracketed(e.table) + ".*";
    case Expr::Kind::unary:
        // Not prints as "(NOT x)". Any other unary operator is glued to its operand, as in "(-x)".
        return "(" + std::string(e.op == "not" ? "NOT " : e.op) + print_expr(*e.args[0]) + ")";
    // A binary node may hold a whole chain. link_op(e, i) supplies the operator before operand i,
    // so args a, b, c print as "(a + b - c)".
    case Expr::Kind::binary: {
        std::string out = "(" + print_expr(*e.args[0]);
        for (size_t i = 1; i < e.args.size(); ++i)
            out += " " + operator_word(link_op(e, i)) + " " + print_expr(*e.args[i]);
        return out + ")";
    }
    case Expr::Kind::call:
        // The star form is printed as in Count(*).
        if (e.star_arg) return e.text + "(*)";
        return e.text + "(" + (e.op == "distinct" ? "DISTINCT " : "") + list(e.args) + ")";
    case Expr::Kind::in_list:
        return "(" + print_expr(*e.args[0]) + " " + no + "IN (" + list(e.args, 1) + "))";
    case Expr::Kind::in_select:
        return "(" + print_expr(*e.args[0]) + " " + no + "IN (" + print_select(*e.select) + "))";
    case Expr::Kind::exists: return "(" + no + "EXISTS (" + print_select(*e.select) + "))";
    case Expr::Kind::between:
        return "(" + print_expr(*e.args[0]) + " " + no + "BETWEEN " + print_expr(*e.args[1]) +
               " AND " + print_expr(*e.args[2]) + ")";
    case Expr::Kind::is_null:
        return "(" + print_expr(*e.args[0]) + (e.negated ? " IS NOT NULL)" : " IS NULL)");
    case Expr::Kind::like:
        return "(" + print_expr(*e.args[0]) + " " + no + "LIKE " + print_expr(*e.args[1]) + ")";
    case Expr::Kind::subquery: return "(" + print_select(*e.select) + ")";
    }
    return "";
}

std::string print_statement(const Statement& s) {
    switch (s.kind) {
    case Statement::Kind::select: return print_select(*s.select);
    case Statement::Kind::create_table: {
        std::string out = "CREATE TABLE " + bracketed(s.table) + " (";
        for (size_t i = 0; i < s.columns.size(); ++i) out += (i ? ", " : "") + column_def(s.columns[i]);
        return out + ")";
    }
    case Statement::Kind::drop_table: return "DROP TABLE " + bracketed(s.table);
    case Statement::Kind::create_index: {
        std::string out = std::string("CREATE ") + (s.unique ? "UNIQUE " : "") + "INDEX " + bracketed(s.name) +
                          " ON " + bracketed(s.table) + " (";
        for (size_t i = 0; i < s.names.size(); ++i)
            out += (i ? ", " : "") + bracketed(s.names[i]) + (s.descending[i] ? " DESC" : "");
        return out + ")";
    }
    case Statement::Kind::drop_index: return "DROP INDEX " + bracketed(s.name) + " ON " + bracketed(s.table);
    case Statement::Kind::alter_add:
        return "ALTER TABLE " + bracketed(s.table) + " ADD COLUMN " + column_def(s.columns[0]);
    case Statement::Kind::alter_column:
        return "ALTER TABLE " + bracketed(s.table) + " ALTER COLUMN " + column_def(s.columns[0]);
    case Statement::Kind::alter_drop: return "ALTER TABLE " + bracketed(s.table) + " DROP COLUMN " + bracketed(s.name);
    case Statement::Kind::update: {
        std::string out = "UPDATE ";
        for (size_t i = 0; i < s.tables.size(); ++i) out += (i ? ", " : "") + bracketed(s.tables[i]);
        out += " SET ";
        for (size_t i = 0; i < s.assignments.size(); ++i)
            out += (i ? ", " : "") + print_expr(*s.assignments[i].first) + " = " +
                   print_expr(*s.assignments[i].second);
        if (s.where) out += " WHERE " + print_expr(*s.where);
        return out;
    }
    case Statement::Kind::delete_rows: {
        // The deleted table is always printed in the "t.* FROM" form. delete_rows reads that form
        // back into the same table field.
        std::string out = "DELETE " + bracketed(s.table) + ".* FROM ";
        for (size_t i = 0; i < s.tables.size(); ++i) out += (i ? ", " : "") + bracketed(s.tables[i]);
        if (s.where) out += " WHERE " + print_expr(*s.where);
        return out;
    }
    case Statement::Kind::insert: {
        std::string out = "INSERT INTO " + bracketed(s.table);
        if (!s.names.empty()) {
            out += " (";
            for (size_t i = 0; i < s.names.size(); ++i) out += (i ? ", " : "") + bracketed(s.names[i]);
            out += ")";
        }
        // An INSERT with a SELECT prints the SELECT in place of the VALUES rows.
        if (s.select) return out + " " + print_select(*s.select);
        out += " VALUES ";
        for (size_t r = 0; r < s.values.size(); ++r) {
            out += (r ? ", (" : "(");
            for (size_t i = 0; i < s.values[r].size(); ++i)
                out += (i ? ", " : "") + print_expr(*s.values[r][i]);
            out += ")";
        }
        return out;
    }
    }
    return "";
}

}  // namespace tabulon::engine
