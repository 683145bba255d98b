// SELECT to SQLite: FROM lists and join chains, the select list with Jet's output names, WHERE,
// GROUP BY, HAVING, ORDER BY, TOP.
#include <algorithm>
#include <utility>

#include "engine/jet_functions.h"
#include "engine/jet_types.h"
#include "engine/parser.h"
#include "engine/translate.h"

namespace tabulon::engine {
namespace {

// The top-level "a = b" conjuncts of a WHERE, as translated text.
void collect_equalities(const Expr& e, const Scope& scope, Translator& t,
                        std::vector<std::pair<std::string, std::string>>& out) {
    if (e.kind == Expr::Kind::binary && e.op == "and") {
        for (const ExprPtr& operand : e.args) collect_equalities(*operand, scope, t, out);
        return;
    }
    if (e.kind == Expr::Kind::binary && e.op == "=") {
        BoundExpr a, b;
        if (!t.expr(*e.args[0], scope, a).is_ok() || !t.expr(*e.args[1], scope, b).is_ok()) return;
        // The pair as written; the comparison itself (with Jet's rules) stays in the WHERE.
        out.emplace_back(a.sql, b.sql);
    }
}

struct OutputColumn {
    std::string name;
    std::string table;      // for table.column when names clash
    bool from_column = false;
    std::string sql;
    Field type;
};

}  // namespace

Status Translator::table_ref(const TableRef& t, Scope& scope, std::string& sql) {
    switch (t.kind) {
    case TableRef::Kind::named: {
        TableInfo info;
        TABULON_RETURN_IF_ERROR(catalog_.find(t.name, info));
        ScopeTable st;
        st.name = t.alias.empty() ? info.name : t.alias;
        st.sql_name = quote_name(st.name);
        st.fields = info.fields;
        sql = quote_name(info.name);
        if (!t.alias.empty()) sql += " AS " + st.sql_name;
        scope.tables.push_back(std::move(st));
        return Status::ok();
    }
    case TableRef::Kind::external: {
        if (!loader_) return Status::unsupported("external databases are not available here");
        ScopeTable st;
        TABULON_RETURN_IF_ERROR(loader_(t, st));
        const std::string loaded = st.sql_name;
        st.name = t.alias.empty() ? t.name : t.alias;
        st.sql_name = quote_name(st.name);
        sql = loaded + " AS " + st.sql_name;
        scope.tables.push_back(std::move(st));
        return Status::ok();
    }
    case TableRef::Kind::join: {
        std::string left, right;
        TABULON_RETURN_IF_ERROR(table_ref(*t.left, scope, left));
        TABULON_RETURN_IF_ERROR(table_ref(*t.right, scope, right));
        BoundExpr on;
        TABULON_RETURN_IF_ERROR(expr(*t.on, scope, on));
        // A join on the left needs no parentheses: SQLite joins left to right, as they nest.
        if (t.right->kind == TableRef::Kind::join) right = "(" + right + ")";
        const char* word = t.join_type == "left" ? " LEFT JOIN " : t.join_type == "right"
                                                                     ? " RIGHT JOIN " : " JOIN ";
        sql = left + word + right + " ON " + on.sql;
        return Status::ok();
    }
    }
    return Status::invalid_argument("bad table reference");
}

Status Translator::from_list(const std::vector<TableRefPtr>& from, Scope& scope, std::string& sql) {
    sql.clear();
    for (const TableRefPtr& t : from) {
        std::string piece;
        TABULON_RETURN_IF_ERROR(table_ref(*t, scope, piece));
        if (!sql.empty()) sql += ", ";
        sql += piece;
    }
    for (size_t i = 0; i < scope.tables.size(); ++i)
        for (size_t j = i + 1; j < scope.tables.size(); ++j)
            if (iequals(scope.tables[i].name, scope.tables[j].name))
                return Status::invalid_argument("table " + scope.tables[i].name +
                                                " is named twice in FROM; give one an alias");
    return Status::ok();
}

Status Translator::select_items(const Select& s, const Scope& scope, SelectSql& out) {
    std::vector<OutputColumn> columns;
    int unnamed = 0;
    for (const SelectItem& item : s.items) {
        const Expr& e = *item.expr;
        if (e.kind == Expr::Kind::star) {
            state_.bare_column_seen = true;
            bool any = false;
            for (const ScopeTable& t : scope.tables) {
                if (!e.table.empty() && !iequals(t.name, e.table)) continue;
                any = true;
                for (const Field& f : t.fields) {
                    OutputColumn c;
                    c.name = f.name;
                    c.table = t.name;
                    c.from_column = true;
                    c.sql = t.sql_name + "." + quote_name(f.name);
                    c.type = f;
                    c.type.counter = false;
                    columns.push_back(std::move(c));
                }
            }
            if (!any) return Status::not_found("unknown table " + e.table);
            continue;
        }
        BoundExpr b;
        TABULON_RETURN_IF_ERROR(expr(e, scope, b));
        OutputColumn c;
        c.sql = b.sql;
        c.type = b.type;
        if (!item.alias.empty()) {
            c.name = item.alias;
        } else if (b.is_column) {
            c.name = b.column;
            c.table = b.table;
            c.from_column = true;
        } else if (e.kind == Expr::Kind::call && e.args.size() == 1 &&
                   e.args[0]->kind == Expr::Kind::column && find_jet_function(e.text) &&
                   find_jet_function(e.text)->aggregate) {
            c.name = std::string(find_jet_function(e.text)->name) + "Of" + e.args[0]->text;
        } else {
            c.name = "Expr" + std::to_string(1000 + unnamed++);
        }
        columns.push_back(std::move(c));
    }
    // Names shared by two output columns become table.column.
    std::vector<bool> clash(columns.size(), false);
    for (size_t i = 0; i < columns.size(); ++i)
        for (size_t j = 0; j < columns.size(); ++j)
            if (i != j && iequals(columns[i].name, columns[j].name)) clash[i] = true;
    for (size_t i = 0; i < columns.size(); ++i)
        if (clash[i] && columns[i].from_column)
            columns[i].name = columns[i].table + "." + columns[i].name;
    for (size_t i = 0; i < columns.size(); ++i)
        for (size_t j = i + 1; j < columns.size(); ++j)
            if (iequals(columns[i].name, columns[j].name))
                return Status::invalid_argument("two output columns are named " + columns[i].name);
    for (OutputColumn& c : columns) {
        c.type.name = c.name;
        out.fields.push_back(c.type);
        out.item_sql.push_back(c.sql);
    }
    return Status::ok();
}

Status Translator::select(const Select& s, const Scope* outer, SelectSql& out) {
    Level level(*this);
    if (level.too_deep()) return too_deep_refusal();
    const SelectState around = std::exchange(state_, SelectState());
    const Status st = bind_select(s, outer, out);
    out.outermost_reference = state_.outermost_reference;
    out.holds_in_list_set = state_.in_list_sets > 0;
    const SelectState sub = std::exchange(state_, around);
    merge_subquery(sub);
    return st;
}

// A SELECT's own columns and aggregates decide how it groups. To the SELECT around it, a
// subquery counts as showing row values; an aggregate of the subquery whose value depends on
// the order of rows, a column of an outer scope it names and a set it reads count for both.
void Translator::merge_subquery(const SelectState& sub) {
    state_.bare_column_seen = true;
    state_.group_row_order_matters = state_.group_row_order_matters || sub.group_row_order_matters;
    state_.outermost_reference = std::min(state_.outermost_reference, sub.outermost_reference);
    state_.in_list_sets += sub.in_list_sets;
}

Status Translator::bind_select(const Select& s, const Scope* outer, SelectSql& out) {
    out = SelectSql();
    Scope scope;
    scope.outer = outer;
    scope.level = outer ? outer->level + 1 : 0;
    TABULON_RETURN_IF_ERROR(from_list(s.from, scope, out.from_sql));
    state_.bare_column_seen = false;
    TABULON_RETURN_IF_ERROR(select_items(s, scope, out));
    bool shows_row_values = state_.bare_column_seen;
    std::string sql = s.distinct ? "SELECT DISTINCT " : "SELECT ";
    for (size_t i = 0; i < out.item_sql.size(); ++i)
        sql += (i ? ", " : "") + out.item_sql[i] + " AS " + quote_name(out.fields[i].name);
    sql += " FROM " + out.from_sql;
    if (s.where) {
        BoundExpr w;
        TABULON_RETURN_IF_ERROR(expr(*s.where, scope, w));
        if (w.aggregate) return Status::invalid_argument("an aggregate cannot stand in WHERE");
        out.where_sql = w.sql;
        sql += " WHERE " + w.sql;
        collect_equalities(*s.where, scope, *this, out.equalities);
    }
    std::vector<BoundExpr> groups(s.group_by.size());
    for (size_t i = 0; i < s.group_by.size(); ++i)
        TABULON_RETURN_IF_ERROR(expr(*s.group_by[i], scope, groups[i]));
    std::string having;
    state_.bare_column_seen = false;
    if (s.having) {
        BoundExpr h;
        TABULON_RETURN_IF_ERROR(expr(*s.having, scope, h));
        having = " HAVING " + h.sql;
    }
    std::string order;
    if (!s.order_by.empty()) {
        order = " ORDER BY ";
        for (size_t i = 0; i < s.order_by.size(); ++i) {
            BoundExpr o;
            TABULON_RETURN_IF_ERROR(expr(*s.order_by[i].expr, scope, o));
            if (holds_text(o.type.type) && !o.is_column) o.sql += " COLLATE JET";
            order += (i ? ", " : "") + o.sql + (s.order_by[i].descending ? " DESC" : "");
        }
    }
    shows_row_values = shows_row_values || state_.bare_column_seen;
    if (!groups.empty()) {
        sql += " GROUP BY ";
        for (size_t i = 0; i < groups.size(); ++i) {
            std::string term = groups[i].sql;
            if (!shows_row_values) TABULON_RETURN_IF_ERROR(group_term_sql(groups[i], term));
            if (groups.size() == 1 && term != groups[i].sql) out.jet_key_group = groups[i].sql;
            sql += (i ? ", " : "") + term;
        }
    }
    sql += having + order;
    if (s.top >= 0) sql += " LIMIT " + std::to_string(s.top);
    out.plain = !s.distinct && s.top < 0 && s.group_by.empty() && !s.having && s.order_by.empty();
    out.sql = std::move(sql);
    return Status::ok();
}

// A text column grouped on is sorted by its jet_key: SQLite then compares bytes (its sorter's
// fast path) instead of calling the JET collation some twenty times per row, and the groups and
// their order are the same. The caller asks only where no column is shown outside an aggregate
// (of a group SQLite shows the values of one of its rows, and which one may follow the sort);
// the key is used only where no aggregate depends on the order of a group's rows, and not for a
// column an index begins with, which SQLite reads in order without sorting.
Status Translator::group_term_sql(const BoundExpr& term, std::string& out) const {
    out = term.sql;
    if (!term.is_column || !holds_text(term.type.type) || state_.group_row_order_matters)
        return Status::ok();
    // A table this statement names otherwise (an alias, a loaded source): left as it is.
    bool exists = false;
    TABULON_RETURN_IF_ERROR(catalog_.exists(term.table, exists));
    if (!exists) return Status::ok();
    TableInfo table;
    TABULON_RETURN_IF_ERROR(catalog_.find(term.table, table));
    // Only a column that groups by the JET collation (an expression's text groups by its bytes).
    std::string collation;
    TABULON_RETURN_IF_ERROR(catalog_.column_collation(table.name, term.column, collation));
    if (!iequals(collation, "JET")) return Status::ok();
    bool indexed = false;
    TABULON_RETURN_IF_ERROR(catalog_.index_leads_with(table.name, term.column, indexed));
    if (indexed) return Status::ok();
    out = "jet_key(" + term.sql + ")";
    return Status::ok();
}

}  // namespace tabulon::engine
