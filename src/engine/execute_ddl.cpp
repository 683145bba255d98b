// CREATE TABLE, DROP TABLE, CREATE INDEX, DROP INDEX.
#include <sqlite3.h>

#include "engine/execute.h"
#include "engine/jet_types.h"
#include "engine/rowid_counter.h"
#include "engine/sqlite_status.h"

namespace tabulon::engine {

// Refuses a name that is already taken, then turns each column definition into a Field; an
// identity column becomes a Long counter whatever type word it gave.
Status execute_create_table(ExecContext& ctx, const Statement& s) {
    bool taken = false;
    TABULON_RETURN_IF_ERROR(ctx.catalog.exists(s.table, taken));
    if (taken)
        return Status::already_exists("table " + s.table + " already exists");
    std::vector<Field> fields;
    for (const ColumnDef& c : s.columns) {
        auto f = field_from_ddl_word(c.type_word, c.length);
        if (!f) return Status::invalid_argument("unknown type " + c.type_word + " for column " + c.name);
        f->name = c.name;
        if (c.identity) {
            f->type = FieldType::Long;
            f->counter = true;
        }
        fields.push_back(*f);
    }
    // No shown name is passed, so any refusal from create_table_sql names the table as the
    // statement wrote it.
    return create_table_sql(ctx, s.table, fields);
}

// The catalog lookup refuses an unknown table and gives the stored name, which is the one dropped.
Status execute_drop_table(ExecContext& ctx, const Statement& s) {
    TableInfo info;
    TABULON_RETURN_IF_ERROR(ctx.catalog.find(s.table, info));
    return exec_sql(ctx.db, "DROP TABLE " + quote_name(info.name));
}

Status execute_create_index(ExecContext& ctx, const Statement& s) {
    TableInfo info;
    TABULON_RETURN_IF_ERROR(ctx.catalog.find(s.table, info));
    std::optional<std::string> existing;
    TABULON_RETURN_IF_ERROR(ctx.catalog.find_index(info.name, s.name, existing));
    if (existing)
        return Status::already_exists("index " + s.name + " already exists on " + info.name);
    std::string columns;
    // Each listed column must exist, and its stored spelling is used, with DESC where the
    // statement asked for it.
    for (size_t i = 0; i < s.names.size(); ++i) {
        const Field* found = nullptr;
        for (const Field& f : info.fields)
            if (iequals(f.name, s.names[i])) found = &f;
        if (!found) return Status::not_found("unknown column " + info.name + "." + s.names[i]);
        columns += (i ? ", " : "") + quote_name(found->name) + (s.descending[i] ? " DESC" : "");
    }
    // Jet index names belong to their table; SQLite's are global, so the table goes in the name.
    std::string stored = s.name + "@" + info.name;
    // Tries name@table first, then name@table#2, #3 and so on until no schema object has that
    // name; for example, with idx@t taken, the index is stored as idx@t#2.
    for (int n = 2;; ++n) {
        sqlite3_stmt* stmt = nullptr;
        TABULON_RETURN_IF_ERROR(prepare(ctx.db, "SELECT 1 FROM sqlite_schema WHERE name = ?1", &stmt));
        sqlite3_bind_text(stmt, 1, stored.c_str(), -1, SQLITE_TRANSIENT);
        const int code = sqlite3_step(stmt);
        // A step that neither finds a row nor finishes is an SQLite error, captured before
        // finalizing and returned after it.
        const Status failed = code == SQLITE_ROW || code == SQLITE_DONE ? Status::ok() : sqlite_failure(ctx.db);
        sqlite3_finalize(stmt);
        TABULON_RETURN_IF_ERROR(failed);
        if (code == SQLITE_DONE) break;
        stored = s.name + "@" + info.name + "#" + std::to_string(n);
    }
    std::string sql = std::string("CREATE ") + (s.unique ? "UNIQUE " : "") + "INDEX " +
                      quote_name(stored) + " ON " + quote_name(info.name) + " (" + columns + ")";
    // Numbers that are the rowids are found by the table itself (rowid_counter.h).
    if (s.names.size() == 1 && !info.rowid_counter.empty() && iequals(s.names[0], info.rowid_counter))
        sql += rowid_index_condition(info.rowid_counter);
    return exec_sql(ctx.db, sql);
}

// The index is found by its user name on that table through the catalog, so the stored name with
// its @table suffix is the one dropped.
Status execute_drop_index(ExecContext& ctx, const Statement& s) {
    TableInfo info;
    TABULON_RETURN_IF_ERROR(ctx.catalog.find(s.table, info));
    std::optional<std::string> stored;
    TABULON_RETURN_IF_ERROR(ctx.catalog.find_index(info.name, s.name, stored));
    if (!stored) return Status::not_found("unknown index " + s.name + " on " + info.name);
    return exec_sql(ctx.db, "DROP INDEX " + quote_name(*stored));
}

}  // namespace tabulon::engine
