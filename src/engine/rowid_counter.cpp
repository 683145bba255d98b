#include "engine/rowid_counter.h"

#include <sqlite3.h>

#include <string_view>

#include "engine/execute.h"
#include "engine/jet_collation.h"
#include "engine/jet_functions.h"
#include "engine/jet_types.h"
#include "engine/sqlite_status.h"

namespace tabulon::engine {
namespace {

Status has_primary_key(sqlite3* db, const std::string& table, bool& out) {
    std::string ignored;
    return query_text(db, "SELECT name FROM pragma_table_info(?1) WHERE pk > 0", {table}, ignored, out);
}

// The table's columns as SQLite reads them from its schema text (name, declared type, not null,
// default, key position), in order, as one text; `tail` is SQL appended to it.
std::string columns_query(const std::string& tail) {
    return "SELECT coalesce(group_concat(line, ';'), '')" + tail +
           " FROM (SELECT quote(name) || ',' || quote(type) || ',' || \"notnull\" || ',' || "
           "quote(dflt_value) || ',' || pk || ',' || hidden AS line "
           "FROM pragma_table_xinfo(?1) ORDER BY cid)";
}

// Whether `sql`, the table's schema text with the counter spliced in, reads as the table's
// columns followed by the counter as its rowid. SQLite reads it first in a database of its own in
// memory: a text it cannot read must never reach the schema, where it would make every table of
// the file unreadable (a table constraint after the columns, or any form the splice does not
// foresee). A false answer means only that the numbers are stored instead.
Status reads_as_counter_added(sqlite3* db, const std::string& table, const std::string& counter,
                              const std::string& sql, bool& sound) {
    sound = false;
    std::string expected;
    bool found = false;
    TABULON_RETURN_IF_ERROR(query_text(db, columns_query(" || ';' || quote(?2) || ',''INTEGER'',0,NULL,1,0'"),
                                       {table, counter}, expected, found));
    sqlite3* scratch = nullptr;
    if (sqlite3_open_v2(":memory:", &scratch, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(scratch);
        return Status::ok();
    }
    // The column definitions may name the collation and functions of our own.
    register_jet_collation(scratch);
    register_jet_functions(scratch);
    std::string edited;
    if (exec_sql(scratch, sql).is_ok() &&
        query_text(scratch, columns_query(""), {table}, edited, found).is_ok())
        sound = found && edited == expected;
    sqlite3_close(scratch);
    return Status::ok();
}

Status schema_version(sqlite3* db, sqlite3_int64& out) {
    sqlite3_stmt* stmt = nullptr;
    TABULON_RETURN_IF_ERROR(prepare(db, "PRAGMA schema_version", &stmt));
    const int code = sqlite3_step(stmt);
    if (code == SQLITE_ROW) out = sqlite3_column_int64(stmt, 0);
    const Status st = code == SQLITE_ROW ? Status::ok()
                      : code == SQLITE_DONE ? Status::corrupt("the schema version cannot be read")
                                            : sqlite_failure(db);
    sqlite3_finalize(stmt);
    return st;
}

// Puts `sql` in place of the table's schema text. The new text describes the same rows as the
// old one (a column added at the end that every stored row leaves to its rowid), so SQLite is
// told only that the schema changed; the statement's transaction covers the edit.
Status replace_schema_text(sqlite3* db, const std::string& table, const std::string& sql) {
    sqlite3_int64 version = 0;
    TABULON_RETURN_IF_ERROR(schema_version(db, version));
    TABULON_RETURN_IF_ERROR(exec_sql(db, "PRAGMA writable_schema=ON"));
    sqlite3_stmt* stmt = nullptr;
    Status st = prepare(db, "UPDATE sqlite_schema SET sql = ?1 WHERE type = 'table' AND name = ?2",
                        &stmt);
    if (st.is_ok()) {
        sqlite3_bind_text(stmt, 1, sql.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, table.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_DONE) st = sqlite_failure(db);
        sqlite3_finalize(stmt);
    }
    if (st.is_ok())
        st = exec_sql(db, "PRAGMA schema_version=" + std::to_string(version + 1));
    const Status closed = exec_sql(db, "PRAGMA writable_schema=OFF");
    TABULON_RETURN_IF_ERROR(st);
    return closed;
}

}  // namespace

Status add_rowid_counter(sqlite3* db, const TableInfo& info, const std::string& name, bool& added) {
    added = false;
    if (!info.rowid_counter.empty()) return Status::ok();
    // A library built to refuse schema edits keeps stored counters.
    int defensive = 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
    if (defensive) return Status::ok();
    bool keyed = false;
    TABULON_RETURN_IF_ERROR(has_primary_key(db, info.name, keyed));
    if (keyed) return Status::ok();
    std::string sql;
    bool found = false;
    TABULON_RETURN_IF_ERROR(query_text(
        db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1", {info.name}, sql, found));
    // A column list closed by the text's last character, as CREATE TABLE and ADD COLUMN leave it.
    if (!found || sql.empty() || sql.back() != ')') return Status::ok();
    sql.insert(sql.size() - 1, ", " + quote_name(name) + " INTEGER PRIMARY KEY");
    bool sound = false;
    TABULON_RETURN_IF_ERROR(reads_as_counter_added(db, info.name, name, sql, sound));
    if (!sound) return Status::ok();
    TABULON_RETURN_IF_ERROR(replace_schema_text(db, info.name, sql));
    added = true;
    return Status::ok();
}

Status store_rowid_counter(ExecContext& ctx, TableInfo& info) {
    if (info.rowid_counter.empty()) return Status::ok();
    std::vector<std::string> values;
    for (const Field& f : info.fields) values.push_back(quote_name(f.name));
    TABULON_RETURN_IF_ERROR(rebuild_table(ctx, info, info.fields, values, ""));
    return ctx.catalog.find(info.name, info);
}

std::string rowid_index_condition(const std::string& column) {
    return " WHERE " + quote_name(column) + " IS NULL";
}

std::string stored_counter_index_sql(const std::string& sql) {
    // Jet makes no partial indexes: an index with a condition is a rowid counter's.
    constexpr std::string_view kTail = " IS NULL";
    const size_t where = sql.rfind(" WHERE \"");
    if (where == std::string::npos || sql.size() < kTail.size() ||
        sql.compare(sql.size() - kTail.size(), kTail.size(), kTail) != 0)
        return sql;
    return sql.substr(0, where);
}

}  // namespace tabulon::engine
