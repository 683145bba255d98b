// ALTER TABLE t ADD c type | ADD c int identity(1,1) | ALTER COLUMN c type | DROP COLUMN c.
// A type change rebuilds the table with every value converted by Jet's rules; a value that
// cannot be converted refuses the whole change.
#include <sqlite3.h>

#include "engine/execute.h"
#include "engine/jet_types.h"
#include "engine/sqlite_status.h"

namespace tabulon::engine {
namespace {

const Field* find_field(const TableInfo& info, const std::string& name) {
    for (const Field& f : info.fields)
        if (iequals(f.name, name)) return &f;
    return nullptr;
}

Status field_for(const ColumnDef& c, Field& out) {
    auto f = field_from_ddl_word(c.type_word, c.length);
    if (!f) return Status::invalid_argument("unknown type " + c.type_word + " for column " + c.name);
    out = *f;
    out.name = c.name;
    if (c.identity) {
        out.type = FieldType::Long;
        out.counter = true;
    }
    return Status::ok();
}

// Whether the table's rowids are exactly 1 … its row count.
bool rowids_are_row_numbers(sqlite3* db, const std::string& quoted_table) {
    sqlite3_stmt* stmt = nullptr;
    if (!prepare(db, "SELECT count(*), coalesce(min(rowid), 1), coalesce(max(rowid), 0) FROM " + quoted_table,
                 &stmt))
        return false;
    bool numbered = false;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const sqlite3_int64 rows = sqlite3_column_int64(stmt, 0);
        numbered = sqlite3_column_int64(stmt, 1) == 1 && sqlite3_column_int64(stmt, 2) == rows;
    }
    sqlite3_finalize(stmt);
    return numbered;
}

}  // namespace

Status execute_alter_add(ExecContext& ctx, const Statement& s) {
    TableInfo info;
    TABULON_RETURN_IF_ERROR(ctx.catalog.find(s.table, info));
    const ColumnDef& c = s.columns.front();
    if (find_field(info, c.name))
        return Status::already_exists("column " + c.name + " already exists in " + info.name);
    Field f;
    TABULON_RETURN_IF_ERROR(field_for(c, f));
    const std::string table = quote_name(info.name);
    TABULON_RETURN_IF_ERROR(exec_sql(ctx.db, "ALTER TABLE " + table + " ADD COLUMN " +
                                                 quote_name(f.name) + " " + declared_type(f)));
    if (!f.counter) return Status::ok();
    // An identity column numbers the existing rows 1, 2, ... in stored order. Rows stored as
    // 1 … n (a table filled once and never thinned) are numbered by their rowid in one pass.
    if (rowids_are_row_numbers(ctx.db, table))
        return exec_sql(ctx.db, "UPDATE " + table + " SET " + quote_name(f.name) + " = rowid");
    return exec_sql(ctx.db, "UPDATE " + table + " SET " + quote_name(f.name) +
                                " = n.n FROM (SELECT rowid AS r, row_number() OVER (ORDER BY rowid) "
                                "AS n FROM " + table + ") AS n WHERE " + table + ".rowid = n.r");
}

Status execute_alter_column(ExecContext& ctx, const Statement& s) {
    TableInfo info;
    TABULON_RETURN_IF_ERROR(ctx.catalog.find(s.table, info));
    const ColumnDef& c = s.columns.front();
    const Field* old = find_field(info, c.name);
    if (!old) return Status::not_found("unknown column " + info.name + "." + c.name);
    Field f;
    TABULON_RETURN_IF_ERROR(field_for(c, f));
    f.name = old->name;

    std::vector<Field> fields = info.fields;
    std::string columns = "rowid", values = "rowid";
    for (Field& field : fields) {
        const std::string q = quote_name(field.name);
        columns += ", " + q;
        if (iequals(field.name, f.name)) {
            field = f;
            values += ", jet_convert(" + q + ", " + std::to_string(int(f.type)) + ", " +
                      std::to_string(f.size) + ")";
        } else {
            values += ", " + q;
        }
    }
    std::string rebuilt;
    TABULON_RETURN_IF_ERROR(ctx.internal_name("rebuild_", rebuilt));
    TABULON_RETURN_IF_ERROR(create_table_sql(ctx, rebuilt, fields, info.name));
    Status copied = exec_sql(ctx.db, "INSERT INTO " + quote_name(rebuilt) + " (" + columns +
                                         ") SELECT " + values + " FROM " +
                                         quote_name(info.name) + " ORDER BY rowid");
    if (!copied.is_ok())
        return Status::invalid_argument("cannot change column " + f.name + " of " + info.name +
                                        " to " + std::string(type_name(f.type)) + ": " +
                                        copied.message());
    // Keep the table's indexes.
    std::vector<std::string> indexes;
    sqlite3_stmt* stmt = nullptr;
    TABULON_RETURN_IF_ERROR(prepare(ctx.db,
                                    "SELECT sql FROM sqlite_schema WHERE type = 'index' AND "
                                    "tbl_name = ?1 AND sql IS NOT NULL", &stmt));
    sqlite3_bind_text(stmt, 1, info.name.c_str(), -1, SQLITE_TRANSIENT);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW)
        indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    const Status listed = code == SQLITE_DONE ? Status::ok() : sqlite_failure(ctx.db);
    sqlite3_finalize(stmt);
    TABULON_RETURN_IF_ERROR(listed);
    TABULON_RETURN_IF_ERROR(exec_sql(ctx.db, "DROP TABLE " + quote_name(info.name)));
    TABULON_RETURN_IF_ERROR(exec_sql(ctx.db, "ALTER TABLE " + quote_name(rebuilt) + " RENAME TO " +
                                                 quote_name(info.name)));
    for (const std::string& sql : indexes) TABULON_RETURN_IF_ERROR(exec_sql(ctx.db, sql));
    return Status::ok();
}

Status execute_alter_drop(ExecContext& ctx, const Statement& s) {
    TableInfo info;
    TABULON_RETURN_IF_ERROR(ctx.catalog.find(s.table, info));
    const Field* f = find_field(info, s.name);
    if (!f) return Status::not_found("unknown column " + info.name + "." + s.name);
    if (info.fields.size() == 1)
        return Status::invalid_argument("cannot drop " + f->name + ", the only column of " + info.name);
    Status st = exec_sql(ctx.db, "ALTER TABLE " + quote_name(info.name) + " DROP COLUMN " +
                                     quote_name(f->name));
    if (!st.is_ok())
        return Status::invalid_argument("cannot drop column " + f->name + " of " + info.name +
                                        ": " + st.message());
    return Status::ok();
}

}  // namespace tabulon::engine
