// SELECT ... INTO: a new table of the query's typed columns, or an external target. The target
// table must not exist yet.
#include <sqlite3.h>

#include "engine/execute.h"
#include "engine/jet_types.h"
#include "engine/key_grouping.h"

namespace tabulon::engine {

Status export_select(ExecContext& ctx, const Select& s, const SelectSql& q);

namespace {

// SELECT * INTO t FROM [external].x: the loaded copy is the new table.
bool is_plain_import(const Select& s) {
    return s.items.size() == 1 && s.items[0].expr->kind == Expr::Kind::star &&
           s.from.size() == 1 && s.from[0]->kind == TableRef::Kind::external && !s.where &&
           !s.distinct && s.top < 0 && s.group_by.empty() && !s.having && s.order_by.empty() &&
           !s.into_external;
}

}  // namespace

Status execute_select(ExecContext& ctx, const Statement& st) {
    const Select& s = *st.select;
    if (s.has_into && !s.into_external) {
        bool taken = false;
        TABULON_RETURN_IF_ERROR(ctx.catalog.exists(s.into_table, taken));
        if (taken) return Status::already_exists("table " + s.into_table + " already exists");
    }
    Translator t(ctx.catalog, ctx.source_loader());
    t.reads_only();   // INTO writes a new table (or an external one), none the query reads
    SelectSql q;
    TABULON_RETURN_IF_ERROR(t.select(s, nullptr, q));
    if (!s.has_into) {
        sqlite3_stmt* stmt = nullptr;
        TABULON_RETURN_IF_ERROR(prepare(ctx.db, q.sql, &stmt));
        sqlite3_finalize(stmt);
        return Status::ok();
    }
    if (s.into_external) return export_select(ctx, s, q);
    if (is_plain_import(s) && ctx.loaded_tables.size() == 1) {
        TABULON_RETURN_IF_ERROR(exec_sql(ctx.db, "ALTER TABLE " + quote_name(ctx.loaded_tables[0]) +
                                                     " RENAME TO " + quote_name(s.into_table)));
        ctx.loaded_tables.clear();
        return Status::ok();
    }
    TABULON_RETURN_IF_ERROR(create_table_sql(ctx, s.into_table, q.fields));
    bool grouped = false;
    TABULON_RETURN_IF_ERROR(group_by_key_in_memory(ctx, s, q, s.into_table, grouped));
    if (grouped) return Status::ok();
    return exec_sql(ctx.db, "INSERT INTO " + quote_name(s.into_table) + " " + q.sql);
}

}  // namespace tabulon::engine
