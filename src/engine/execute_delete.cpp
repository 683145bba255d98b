/*
 * Runs DELETE over one or more tables. The target must be among the scoped tables, and the WHERE
 * clause is translated against that scope. With one table the delete runs directly; with several,
 * the target's rowids are selected from the combination of all listed tables.
 */
#include "engine/execute.h"
#include "engine/jet_types.h"

namespace tabulon::engine {

// DELETE t.* FROM t[, u...] [WHERE ...]: the rows of t for which some combination with the
// other listed tables meets the condition.
Status execute_delete(ExecContext& ctx, const Statement& s) {
    Scope scope;
    TABULON_RETURN_IF_ERROR(table_scope(ctx, s.tables, scope));
    const ScopeTable* target = nullptr;
    for (const ScopeTable& t : scope.tables)
        if (iequals(t.name, s.table)) target = &t;
    // Tells an unknown table apart from a known table that was left out of the FROM list.
    if (!target) {
        bool known = false;
        TABULON_RETURN_IF_ERROR(ctx.catalog.exists(s.table, known));
        if (!known) return Status::not_found("unknown table " + s.table);
        return Status::invalid_argument("table " + s.table + " is not in the FROM list");
    }
    Translator tr(ctx.catalog, ctx.source_loader());
    std::string where;
    if (s.where) {
        BoundExpr w;
        TABULON_RETURN_IF_ERROR(tr.expr(*s.where, scope, w));
        where = w.sql;
    }
    // With only the target in scope its WHERE clause applies as is; otherwise rows go by rowid, so
    // each is deleted once even when several combinations match it.
    if (scope.tables.size() == 1)
        return exec_sql(ctx.db, "DELETE FROM " + target->sql_name +
                                    (where.empty() ? "" : " WHERE " + where));
    std::string from;
    for (size_t i = 0; i < scope.tables.size(); ++i) from += (i ? ", " : "") + scope.tables[i].sql_name;
    return exec_sql(ctx.db, "DELETE FROM " + target->sql_name + " WHERE rowid IN (SELECT " +
                                target->sql_name + ".rowid FROM " + from +
                                (where.empty() ? "" : " WHERE " + where) + ")");
}

}  // namespace tabulon::engine
