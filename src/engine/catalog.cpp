#include "engine/catalog.h"

#include <sqlite3.h>

#include "engine/jet_types.h"

namespace tabulon::engine {

Status exec_sql(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return Status::ok();
    std::string text = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return Status::invalid_argument(text);
}

Status Catalog::list_tables(std::vector<std::string>& out) const {
    out.clear();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT name FROM sqlite_schema WHERE type='table' AND name NOT LIKE "
                           "'sqlite_%' AND name NOT LIKE '\\_\\_tabulon\\_%' ESCAPE '\\' "
                           "ORDER BY rowid",
                           -1, &stmt, nullptr) != SQLITE_OK)
        return Status::io_error(sqlite3_errmsg(db_));
    while (sqlite3_step(stmt) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return Status::ok();
}

std::optional<TableInfo> Catalog::find(const std::string& name) const {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT name FROM sqlite_schema WHERE type='table' AND name = ?1 "
                           "COLLATE NOCASE",
                           -1, &stmt, nullptr) != SQLITE_OK)
        return std::nullopt;
    sqlite3_bind_text(stmt, 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
    std::optional<TableInfo> info;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        info.emplace();
        info->name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    if (!info) return info;
    const std::string sql = "SELECT name, type FROM pragma_table_info(?1)";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return std::nullopt;
    sqlite3_bind_text(stmt, 1, info->name.data(), int(info->name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const char* column = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        info->fields.push_back(field_from_declared_type(column, type ? type : ""));
    }
    sqlite3_finalize(stmt);
    return info;
}

std::optional<std::string> Catalog::find_index(const std::string& table,
                                               const std::string& name) const {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_index_list(?1)", -1, &stmt, nullptr) !=
        SQLITE_OK)
        return std::nullopt;
    sqlite3_bind_text(stmt, 1, table.data(), int(table.size()), SQLITE_TRANSIENT);
    std::optional<std::string> found;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string stored = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // Stored as "<name>@<table>[#n]": Jet index names belong to their table.
        const size_t at = stored.rfind('@');
        if (at != std::string::npos && iequals(stored.substr(0, at), name)) found = stored;
    }
    sqlite3_finalize(stmt);
    return found;
}

}  // namespace tabulon::engine
