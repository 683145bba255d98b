// UPDATE t1[,t2...] SET ... [WHERE ...] over every combination of rows of the listed tables.
// Each combination that meets the condition assigns; when several combinations assign to the
// same row, the last one in nested-loop order (the listed tables in stored order, the first
// table outermost) wins. All new values are worked out before any is written, and one
// statement may assign columns of several tables.
#include <algorithm>
#include <map>

#include "engine/execute.h"
#include "engine/jet_types.h"
#include "engine/rowid_counter.h"

namespace tabulon::engine {

Status table_scope(ExecContext& ctx, const std::vector<std::string>& tables, Scope& scope) {
    for (const std::string& name : tables) {
        TableInfo info;
        TABULON_RETURN_IF_ERROR(ctx.catalog.find(name, info));
        for (const ScopeTable& t : scope.tables)
            if (iequals(t.name, info.name))
                return Status::invalid_argument("table " + info.name + " is listed twice");
        scope.tables.push_back({info.name, quote_name(info.name), info.fields});
    }
    return Status::ok();
}

// The value as the column stores it, converted by Jet's rules when its type differs.
std::string stored_value_sql(const BoundExpr& v, const Field& column) {
    if (v.null_literal) return "NULL";
    const bool same = v.type.type == column.type &&
                      (column.type != FieldType::Text || v.type.size <= column.size);
    if (same) return v.sql;
    return "jet_convert(" + v.sql + ", " + std::to_string(int(column.type)) + ", " +
           std::to_string(column.size) + ")";
}

Status execute_update(ExecContext& ctx, const Statement& s) {
    Scope scope;
    TABULON_RETURN_IF_ERROR(table_scope(ctx, s.tables, scope));
    Translator tr(ctx.catalog, ctx.source_loader());
    struct Assignment {
        std::string column;
        std::string value;
    };
    std::map<size_t, std::vector<Assignment>> by_table;  // scope index -> assignments
    for (const auto& [target, value] : s.assignments) {
        const ScopeTable* t = nullptr;
        const Field* f = nullptr;
        TABULON_RETURN_IF_ERROR(tr.resolve_column(*target, scope, t, f));
        // A rowid counter given new values is stored first: a rowid cannot repeat or be Null.
        TableInfo written;
        TABULON_RETURN_IF_ERROR(ctx.catalog.find(t->name, written));
        if (f->name == written.rowid_counter) {
            TABULON_RETURN_IF_ERROR(store_rowid_counter(ctx, written));
            return execute_update(ctx, s);
        }
        BoundExpr v;
        TABULON_RETURN_IF_ERROR(tr.expr(*value, scope, v));
        if (v.aggregate) return Status::invalid_argument("an aggregate cannot be assigned");
        const size_t index = size_t(t - scope.tables.data());
        for (const Assignment& a : by_table[index])
            if (iequals(a.column, f->name))
                return Status::invalid_argument("column " + t->name + "." + f->name +
                                                " is assigned twice");
        by_table[index].push_back({f->name, stored_value_sql(v, *f)});
    }
    std::string where;
    if (s.where) {
        BoundExpr w;
        TABULON_RETURN_IF_ERROR(tr.expr(*s.where, scope, w));
        where = w.sql;
    }
    if (scope.tables.size() == 1) {
        std::string sql = "UPDATE " + scope.tables[0].sql_name + " SET ";
        const auto& list = by_table[0];
        for (size_t i = 0; i < list.size(); ++i)
            sql += (i ? ", " : "") + quote_name(list[i].column) + " = " + list[i].value;
        if (!where.empty()) sql += " WHERE " + where;
        return exec_sql(ctx.db, sql);
    }
    std::string from, order;
    for (size_t i = 0; i < scope.tables.size(); ++i) {
        from += (i ? ", " : "") + scope.tables[i].sql_name;
        order += (i ? ", " : "") + scope.tables[i].sql_name + ".rowid DESC";
    }
    // First every new value, then the writes.
    std::vector<std::pair<size_t, std::string>> staged;
    for (const auto& [index, list] : by_table) {
        const ScopeTable& t = scope.tables[index];
        std::string values;
        for (size_t i = 0; i < list.size(); ++i)
            values += ", " + list[i].value + " AS v" + std::to_string(i);
        std::string temp;
        TABULON_RETURN_IF_ERROR(ctx.internal_name("update_", temp));
        std::string sql = "CREATE TEMP TABLE " + quote_name(temp) + " AS SELECT * FROM (SELECT " +
                          t.sql_name + ".rowid AS rid" + values +
                          ", row_number() OVER (PARTITION BY " + t.sql_name + ".rowid ORDER BY " +
                          order + ") AS rn FROM " + from +
                          (where.empty() ? "" : " WHERE " + where) + ") WHERE rn = 1";
        TABULON_RETURN_IF_ERROR(exec_sql(ctx.db, sql));
        staged.emplace_back(index, temp);
    }
    for (const auto& [index, temp] : staged) {
        const ScopeTable& t = scope.tables[index];
        const auto& list = by_table[index];
        std::string sql = "UPDATE " + t.sql_name + " SET ";
        for (size_t i = 0; i < list.size(); ++i)
            sql += (i ? ", " : "") + quote_name(list[i].column) + " = u.v" + std::to_string(i);
        sql += " FROM temp." + quote_name(temp) + " AS u WHERE " + t.sql_name + ".rowid = u.rid";
        TABULON_RETURN_IF_ERROR(exec_sql(ctx.db, sql));
        TABULON_RETURN_IF_ERROR(exec_sql(ctx.db, "DROP TABLE temp." + quote_name(temp)));
    }
    return Status::ok();
}

}  // namespace tabulon::engine
