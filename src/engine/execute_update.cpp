// UPDATE t1[,t2...] SET ... [WHERE ...] over every combination of rows of the listed tables.
// Each combination that meets the condition assigns; when several combinations assign to the
// same row, the last one in nested-loop order (the listed tables in stored order, the first
// table outermost) wins. All new values are worked out before any is written, and one
// statement may assign columns of several tables.
#include <algorithm>
#include <map>

#include "engine/execute.h"
#include "engine/jet_types.h"

namespace tabulon::engine {
namespace {

Status table_scope(ExecContext& ctx, const std::vector<std::string>& tables, Scope& scope) {
    for (const std::string& name : tables) {
        auto info = ctx.catalog.find(name);
        if (!info) return Status::not_found("unknown table " + name);
        for (const ScopeTable& t : scope.tables)
            if (iequals(t.name, info->name))
                return Status::invalid_argument("table " + info->name + " is listed twice");
        scope.tables.push_back({info->name, quote_name(info->name), info->fields});
    }
    return Status::ok();
}

}  // namespace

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
        const std::string temp = ctx.internal_name("update_");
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

// DELETE t.* FROM t[, u...] [WHERE ...]: the rows of t for which some combination with the
// other listed tables meets the condition.
Status execute_delete(ExecContext& ctx, const Statement& s) {
    Scope scope;
    TABULON_RETURN_IF_ERROR(table_scope(ctx, s.tables, scope));
    const ScopeTable* target = nullptr;
    for (const ScopeTable& t : scope.tables)
        if (iequals(t.name, s.table)) target = &t;
    if (!target) {
        if (!ctx.catalog.exists(s.table)) return Status::not_found("unknown table " + s.table);
        return Status::invalid_argument("table " + s.table + " is not in the FROM list");
    }
    Translator tr(ctx.catalog, ctx.source_loader());
    std::string where;
    if (s.where) {
        BoundExpr w;
        TABULON_RETURN_IF_ERROR(tr.expr(*s.where, scope, w));
        where = w.sql;
    }
    if (scope.tables.size() == 1)
        return exec_sql(ctx.db, "DELETE FROM " + target->sql_name +
                                    (where.empty() ? "" : " WHERE " + where));
    std::string from;
    for (size_t i = 0; i < scope.tables.size(); ++i) from += (i ? ", " : "") + scope.tables[i].sql_name;
    return exec_sql(ctx.db, "DELETE FROM " + target->sql_name + " WHERE rowid IN (SELECT " +
                                target->sql_name + ".rowid FROM " + from +
                                (where.empty() ? "" : " WHERE " + where) + ")");
}

// INSERT INTO t [(columns)] VALUES (...)[, (...)] | SELECT ...
Status execute_insert(ExecContext& ctx, const Statement& s) {
    auto info = ctx.catalog.find(s.table);
    if (!info) return Status::not_found("unknown table " + s.table);
    std::vector<const Field*> targets;
    if (s.names.empty()) {
        for (const Field& f : info->fields) targets.push_back(&f);
    } else {
        for (const std::string& n : s.names) {
            const Field* found = nullptr;
            for (const Field& f : info->fields)
                if (iequals(f.name, n)) found = &f;
            if (!found) return Status::not_found("unknown column " + info->name + "." + n);
            targets.push_back(found);
        }
    }
    // Counter columns the statement leaves out number the new rows on from the largest value.
    std::vector<const Field*> counters;
    for (const Field& f : info->fields)
        if (f.counter && std::find(targets.begin(), targets.end(), &f) == targets.end())
            counters.push_back(&f);
    std::string columns;
    for (size_t i = 0; i < targets.size(); ++i) columns += (i ? ", " : "") + quote_name(targets[i]->name);
    for (const Field* c : counters) columns += ", " + quote_name(c->name);
    const auto next_number = [&](const Field* c, const std::string& offset) {
        return ", (SELECT coalesce(max(" + quote_name(c->name) + "), 0) FROM " +
               quote_name(info->name) + ") + " + offset;
    };
    const std::string head = "INSERT INTO " + quote_name(info->name) + " (" + columns + ") ";
    Translator tr(ctx.catalog, ctx.source_loader());
    if (s.select) {
        SelectSql q;
        TABULON_RETURN_IF_ERROR(tr.select(*s.select, nullptr, q));
        if (q.fields.size() != targets.size())
            return Status::invalid_argument("INSERT names " + std::to_string(targets.size()) +
                                            " columns but the query gives " +
                                            std::to_string(q.fields.size()));
        std::string values;
        for (size_t i = 0; i < targets.size(); ++i) {
            BoundExpr v;
            v.sql = "q." + quote_name(q.fields[i].name);
            v.type = q.fields[i];
            values += (i ? ", " : "") + stored_value_sql(v, *targets[i]);
        }
        for (const Field* c : counters) values += next_number(c, "row_number() OVER ()");
        return exec_sql(ctx.db, head + "SELECT " + values + " FROM (" + q.sql + ") AS q");
    }
    std::vector<std::string> rows;
    Scope empty;
    for (const auto& row : s.values) {
        if (row.size() != targets.size())
            return Status::invalid_argument("INSERT names " + std::to_string(targets.size()) +
                                            " columns but a row gives " + std::to_string(row.size()));
        std::string values;
        for (size_t i = 0; i < row.size(); ++i) {
            BoundExpr v;
            TABULON_RETURN_IF_ERROR(tr.expr(*row[i], empty, v));
            values += (i ? ", " : "") + stored_value_sql(v, *targets[i]);
        }
        for (const Field* c : counters) values += next_number(c, "1");
        rows.push_back("(" + values + ")");
    }
    // One row at a time, so each counter value sees the rows before it.
    for (const std::string& row : rows) TABULON_RETURN_IF_ERROR(exec_sql(ctx.db, head + "VALUES " + row));
    return Status::ok();
}

}  // namespace tabulon::engine
