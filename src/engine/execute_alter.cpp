// ALTER TABLE t ADD c type | ADD c int identity(1,1) | ALTER COLUMN c type | DROP COLUMN c.
// A type change rebuilds the table with every value converted by Jet's rules; a value that
// cannot be converted refuses the whole change.
#include <sqlite3.h>

#include "engine/execute.h"
#include "engine/jet_types.h"
#include "engine/rowid_counter.h"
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

// One integer from a query without parameters; 0 when it gives none.
bool query_integer(sqlite3* db, const std::string& sql, sqlite3_int64& out) {
    sqlite3_stmt* stmt = nullptr;
    if (!prepare(db, sql, &stmt)) return false;
    const bool stepped = sqlite3_step(stmt) == SQLITE_ROW;
    out = stepped ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    return stepped;
}

// Whether the table's rowids are exactly 1 … its row count. Each query is answered without
// reading the rows: min and max by a seek, the count from the tree's pages.
bool rowids_are_row_numbers(sqlite3* db, const std::string& quoted_table) {
    sqlite3_int64 rows = 0, first = 0, last = 0;
    if (!query_integer(db, "SELECT count(*) FROM " + quoted_table, rows)) return false;
    if (rows == 0) return true;
    return query_integer(db, "SELECT min(rowid) FROM " + quoted_table, first) && first == 1 &&
           query_integer(db, "SELECT max(rowid) FROM " + quoted_table, last) && last == rows;
}

// The stored name of an index of the table on that column, empty when there is none.
Status index_on_column(sqlite3* db, const std::string& table, const std::string& column,
                       std::string& out) {
    out.clear();
    bool found = false;
    return query_text(db,
                      "SELECT l.name FROM pragma_index_list(?1) AS l, "
                      "pragma_index_info(l.name) AS i WHERE i.name = ?2",
                      {table, column}, out, found);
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
    // An identity column numbers the existing rows 1, 2, ... in stored order. Rows stored as
    // 1 … n (a table filled once and never thinned) are numbered by their rowids, which the
    // column can then be (rowid_counter.h).
    const bool numbered = f.counter && rowids_are_row_numbers(ctx.db, table);
    if (numbered) {
        bool added = false;
        TABULON_RETURN_IF_ERROR(add_rowid_counter(ctx.db, info, f.name, added));
        if (added) return Status::ok();
    }
    TABULON_RETURN_IF_ERROR(exec_sql(ctx.db, "ALTER TABLE " + table + " ADD COLUMN " +
                                                 quote_name(f.name) + " " + declared_type(f)));
    if (!f.counter) return Status::ok();
    if (numbered)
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
    std::vector<std::string> values;
    for (Field& field : fields) {
        const std::string q = quote_name(field.name);
        if (iequals(field.name, f.name)) {
            field = f;
            values.push_back("jet_convert(" + q + ", " + std::to_string(int(f.type)) + ", " +
                             std::to_string(f.size) + ")");
        } else {
            values.push_back(q);
        }
    }
    return rebuild_table(ctx, info, fields, values,
                         "cannot change column " + f.name + " of " + info.name + " to " +
                             std::string(type_name(f.type)));
}

Status execute_alter_drop(ExecContext& ctx, const Statement& s) {
    TableInfo info;
    TABULON_RETURN_IF_ERROR(ctx.catalog.find(s.table, info));
    const Field* f = find_field(info, s.name);
    if (!f) return Status::not_found("unknown column " + info.name + "." + s.name);
    if (info.fields.size() == 1)
        return Status::invalid_argument("cannot drop " + f->name + ", the only column of " + info.name);
    const std::string refusal = "cannot drop column " + f->name + " of " + info.name;
    // SQLite keeps a rowid column: the table is made again without it, unless an index needs it.
    if (f->name == info.rowid_counter) {
        std::string index;
        TABULON_RETURN_IF_ERROR(index_on_column(ctx.db, info.name, f->name, index));
        if (!index.empty())
            return Status::invalid_argument(refusal + ": the index " + index.substr(0, index.rfind('@')) +
                                            " uses it");
        std::vector<Field> fields;
        std::vector<std::string> values;
        for (const Field& kept : info.fields) {
            if (kept.name == info.rowid_counter) continue;
            fields.push_back(kept);
            values.push_back(quote_name(kept.name));
        }
        return rebuild_table(ctx, info, fields, values, "");
    }
    Status st = exec_sql(ctx.db, "ALTER TABLE " + quote_name(info.name) + " DROP COLUMN " +
                                     quote_name(f->name));
    if (!st.is_ok())
        return Status::invalid_argument(refusal + ": " + st.message());
    return Status::ok();
}

}  // namespace tabulon::engine
