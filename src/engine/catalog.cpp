#include "engine/catalog.h"

#include <sqlite3.h>

#include <cstring>

#include "engine/jet_types.h"
#include "engine/sqlite_status.h"

namespace tabulon::engine {

Status exec_sql(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    if (code == SQLITE_OK) return Status::ok();
    const std::string text = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return sqlite_failure(code, text);
}

// Only the first row's first column is read. found is false when there are no rows, and a NULL
// column gives an empty string.
Status query_text(sqlite3* db, const std::string& sql, const std::vector<std::string>& bound,
                  std::string& out, bool& found) {
    found = false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return sqlite_failure(db);
    for (size_t i = 0; i < bound.size(); ++i)
        sqlite3_bind_text(stmt, int(i) + 1, bound[i].data(), int(bound[i].size()), SQLITE_TRANSIENT);
    const int code = sqlite3_step(stmt);
    found = code == SQLITE_ROW;
    if (found) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        out = text ? text : "";
    }
    // Both ROW and DONE count as success, and the statement is finalized either way.
    const Status st = code == SQLITE_ROW || code == SQLITE_DONE ? Status::ok() : sqlite_failure(db);
    sqlite3_finalize(stmt);
    return st;
}

namespace {

// Runs stmt to its end, handing each row to on_row; finalizes it. A failed step is reported.
template <typename OnRow>
Status each_row(sqlite3* db, sqlite3_stmt* stmt, OnRow on_row) {
    // The statement is finalized even when a step fails; rows handed over before the failure stay
    // in the caller's output.
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW) on_row(stmt);
    const Status st = code == SQLITE_DONE ? Status::ok() : sqlite_failure(db);
    sqlite3_finalize(stmt);
    return st;
}

std::string column_text(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? text : "";
}

}  // namespace

Status Catalog::prepare(const char* sql, const std::string& bound, sqlite3_stmt*& out) const {
    out = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &out, nullptr) != SQLITE_OK) return sqlite_failure(db_);
    // The parameter is bound only when the SQL contains ?1; otherwise bound is ignored.
    if (std::strstr(sql, "?1")) sqlite3_bind_text(out, 1, bound.data(), int(bound.size()), SQLITE_TRANSIENT);
    return Status::ok();
}

Status Catalog::list_tables(std::vector<std::string>& out) const {
    out.clear();
    sqlite3_stmt* stmt = nullptr;
    // Leaves out SQLite's own tables and those prefixed __tabulon_. The underscores are escaped
    // because _ is a LIKE wildcard.
    TABULON_RETURN_IF_ERROR(prepare("SELECT name FROM sqlite_schema WHERE type='table' AND name NOT "
                                    "LIKE 'sqlite_%' AND name NOT LIKE '\\_\\_tabulon\\_%' "
                                    "ESCAPE '\\' ORDER BY rowid",
                                    "", stmt));
    return each_row(db_, stmt, [&](sqlite3_stmt* s) { out.push_back(column_text(s, 0)); });
}

Status Catalog::lookup(const std::string& name, std::optional<TableInfo>& out) const {
    out.reset();
    sqlite3_stmt* stmt = nullptr;
    // The name matches regardless of ASCII case; the stored spelling from the first row is used by
    // the later queries.
    TABULON_RETURN_IF_ERROR(prepare(
        "SELECT name FROM sqlite_schema WHERE type='table' AND name = ?1 COLLATE NOCASE", name, stmt));
    std::optional<TableInfo> info;
    TABULON_RETURN_IF_ERROR(each_row(db_, stmt, [&](sqlite3_stmt* s) {
        if (!info) info.emplace().name = column_text(s, 0);
    }));
    if (!info) return Status::ok();
    // The statement pointer is reused, which works because each_row finalized the previous
    // statement. The pk column is nonzero for primary key columns.
    TABULON_RETURN_IF_ERROR(prepare("SELECT name, type, pk FROM pragma_table_info(?1)", info->name, stmt));
    int key_columns = 0;
    std::string integer_key;
    TABULON_RETURN_IF_ERROR(each_row(db_, stmt, [&](sqlite3_stmt* s) {
        info->fields.push_back(field_from_declared_type(column_text(s, 0), column_text(s, 1)));
        if (sqlite3_column_int(s, 2) == 0) return;
        ++key_columns;
        // key_columns counts every key column, so a composite key with one INTEGER column is not
        // treated as a counter.
        if (iequals(column_text(s, 1), "INTEGER")) integer_key = column_text(s, 0);
    }));
    // A lone INTEGER PRIMARY KEY is the rowid under another name: a counter.
    if (key_columns == 1 && !integer_key.empty()) {
        for (Field& f : info->fields)
            if (f.name == integer_key) f = field_from_declared_type(f.name, kCounterDeclaredType);
        info->rowid_counter = integer_key;
    }
    out = std::move(info);
    return Status::ok();
}

// Unlike lookup, a missing table is an error here.
Status Catalog::find(const std::string& name, TableInfo& out) const {
    std::optional<TableInfo> info;
    TABULON_RETURN_IF_ERROR(lookup(name, info));
    if (!info) return Status::not_found("unknown table " + name);
    out = std::move(*info);
    return Status::ok();
}

Status Catalog::exists(const std::string& name, bool& out) const {
    std::optional<TableInfo> info;
    TABULON_RETURN_IF_ERROR(lookup(name, info));
    out = info.has_value();
    return Status::ok();
}

Status Catalog::find_index(const std::string& table, const std::string& name,
                           std::optional<std::string>& out) const {
    out.reset();
    sqlite3_stmt* stmt = nullptr;
    TABULON_RETURN_IF_ERROR(prepare("SELECT name FROM pragma_index_list(?1)", table, stmt));
    return each_row(db_, stmt, [&](sqlite3_stmt* s) {
        // A stored name matches when the part before its last '@' equals name, ignoring case:
        // ix@orders#2 matches ix. If several match, the last one listed wins.
        const std::string stored = column_text(s, 0);
        // Stored as "<name>@<table>[#n]": Jet index names belong to their table.
        const size_t at = stored.rfind('@');
        if (at != std::string::npos && iequals(stored.substr(0, at), name)) out = stored;
    });
}

Status Catalog::index_leads_with(const std::string& table, const std::string& column,
                                 bool& out) const {
    out = false;
    sqlite3_stmt* stmt = nullptr;
    // seqno 0 selects the first column of each index on the table.
    TABULON_RETURN_IF_ERROR(prepare("SELECT ii.name FROM pragma_index_list(?1) AS il, "
                                    "pragma_index_info(il.name) AS ii WHERE ii.seqno = 0",
                                    table, stmt));
    return each_row(db_, stmt, [&](sqlite3_stmt* s) {
        if (iequals(column_text(s, 0), column)) out = true;
    });
}

Status Catalog::column_collation(const std::string& table, const std::string& column,
                                 std::string& out) const {
    // A null collation is reported as BINARY, SQLite's default.
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(db_, "main", table.c_str(), column.c_str(), nullptr,
                                      &collation, nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqlite_failure(db_);
    out = collation ? collation : "BINARY";
    return Status::ok();
}

}  // namespace tabulon::engine
