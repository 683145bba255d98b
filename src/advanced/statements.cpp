/*
 * Builds the SQL text of the advanced pages from names and grid texts. Every statement builder
 * adds its conditions through with_conditions, and table-and-column pairs go through
 * column_reference. Table names in FROM, UPDATE and DDL are inserted as given, with no brackets
 * added.
 */
#include "advanced/statements.h"

#include "exchange/statement_names.h"
#include "formats/ascii_text.h"

namespace tabulon::advanced {
namespace {

using engine::bracketed;

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) joined += separator;
        joined += parts[i];
    }
    return joined;
}

// With skip, the WHERE clause is left out whatever conditions holds; otherwise even empty
// conditions give " where ()".
std::string with_conditions(std::string statement, const std::string& conditions, bool skip) {
    if (!skip) statement += " where (" + conditions + ")";
    return statement;
}

}  // namespace

std::string name_in_statement(std::string_view name) { return exchange::column_reference(name); }

std::string column_reference(std::string_view table, std::string_view column) {
    return bracketed(table) + "." + name_in_statement(column);
}

std::string select_list(const std::vector<std::string>& items) {
    std::vector<std::string> pieces;
    for (const std::string& item : items) {
        // rfind splits at the last dot, so "1_1.F1" gives table 1_1 and column F1; an item with no
        // dot gets an empty table.
        const size_t dot = item.rfind('.');
        const std::string table = dot == std::string::npos ? std::string() : item.substr(0, dot);
        const std::string column = dot == std::string::npos ? item : item.substr(dot + 1);
        // Only the column part is lowercased; the table part is used as written.
        pieces.push_back(column_reference(table, ascii_lower(column)));
    }
    return join(pieces, ",");
}

std::string positional_join(const std::vector<std::string>& names) {
    if (names.empty()) return std::string();
    if (names.size() == 1) return names.front();
    // One opening parenthesis for each join, each closed by its own join. Three names give "((1_1
    // left join 2_1 on …) left join 3_1 on …)", each table joined to the one before it on the
    // row-number column, so rows are paired by position.
    std::string from(names.size() - 1, '(');
    from += names.front() + " ";
    for (size_t i = 1; i < names.size(); ++i) {
        from += " left join " + names[i] + " on " + bracketed(names[i - 1]) + "." + kRowNumberColumn +
                " = " + bracketed(names[i]) + "." + kRowNumberColumn + ")";
    }
    return from;
}

std::string query_statement(const std::string& select, const std::string& from,
                            const std::string& conditions, bool skip_conditions) {
    return with_conditions("select " + select + " into " + kQueryTable + " from " + from, conditions,
                           skip_conditions);
}

// Cell 0 of row 1 names the table to update and is left out. Each later row puts its cell 0 before
// cells 1 to 3, and all cells are joined with nothing added between them.
std::string assignment_text(const std::vector<AssignmentRow>& rows) {
    std::string text;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0) text += rows[r][0];
        text += rows[r][1] + rows[r][2] + rows[r][3];
    }
    return text;
}

std::string update_statement(const std::vector<std::string>& names, const std::string& assignments,
                             const std::string& conditions, bool skip_conditions) {
    return with_conditions("update " + join(names, ",") + " set " + assignments, conditions,
                           skip_conditions);
}

// Only rows of table are deleted, while every loaded name stands in FROM so the conditions can
// refer to any of them.
std::string delete_statement(const std::string& table, const std::vector<std::string>& names,
                             const std::string& conditions, bool skip_conditions) {
    return with_conditions("delete " + table + ".* from " + join(names, ","), conditions,
                           skip_conditions);
}

std::string trial_statement(const std::string& select, const std::vector<std::string>& names,
                            const std::string& conditions, bool skip_conditions) {
    return with_conditions("select " + select + " from " + join(names, ","), conditions, skip_conditions);
}

// An identity column counting from 1 in steps of 1. A second run is refused as already existing,
// which prepare_row_numbers expects.
std::string add_row_number_statement(const std::string& table) {
    return "alter table " + table + " add " + kRowNumberColumn + " int identity(1,1)";
}

// number keeps the index names distinct across the tables of one database.
std::string row_number_index_statement(int number, const std::string& table) {
    return "create index idx" + std::to_string(number) + " on " + table + "(" + kRowNumberColumn + ")";
}

std::string column_type_statement(const std::string& table, const std::string& column,
                                  const std::string& ddl_word) {
    return "ALTER TABLE " + table + " ALTER COLUMN " + name_in_statement(column) + " " + ddl_word;
}

}  // namespace tabulon::advanced
