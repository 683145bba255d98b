/*
 * Turns a headerless table's first stored row into its column names. read_first_row fetches the
 * lowest-rowid row's cells as optional texts together with its rowid, and header_column_names
 * makes the names from them. Every column is renamed twice, first to a passing name and then to
 * its final one, before that row is deleted. All of this goes through the connection's SQLite
 * handle, using the stored table name from the catalog.
 */
#include "exchange/first_row_names.h"

#include <sqlite3.h>

#include <optional>
#include <vector>

#include "engine/catalog.h"
#include "engine/jet_types.h"
#include "engine/sqlite_status.h"
#include "formats/column_names.h"

namespace tabulon::exchange {
namespace {

// The first stored row's cells as header texts (an empty cell as none) and its rowid; found is
// false for an empty table.
Status read_first_row(sqlite3* db, const engine::TableInfo& info,
                      std::vector<std::optional<std::string>>& texts, int64_t& rowid, bool& found) {
    std::string columns;
    // rowid is selected after all the fields, so its result index equals the field count n.
    for (const Field& f : info.fields) columns += engine::quote_name(f.name) + ", ";
    const std::string sql =
        "SELECT " + columns + "rowid FROM " + engine::quote_name(info.name) + " ORDER BY rowid LIMIT 1";
    sqlite3_stmt* stmt = nullptr;
    // Finalize is called on either path, since sqlite3_finalize on the null left by a failed
    // prepare does nothing.
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return engine::sqlite_failure(db);
    }
    const int step = sqlite3_step(stmt);
    found = step == SQLITE_ROW;
    if (found) {
        const int n = int(info.fields.size());
        for (int i = 0; i < n; ++i) {
            const unsigned char* text = sqlite3_column_text(stmt, i);
            const int bytes = sqlite3_column_bytes(stmt, i);
            // A null cell and an empty text both become nullopt, so each counts as no header text.
            if (text && bytes > 0) texts.emplace_back(std::string(reinterpret_cast<const char*>(text), size_t(bytes)));
            else texts.emplace_back(std::nullopt);
        }
        rowid = sqlite3_column_int64(stmt, n);
    }
    sqlite3_finalize(stmt);
    // The statement is finalized before the step result is judged; any result other than a row or
    // done is a failure.
    if (step != SQLITE_ROW && step != SQLITE_DONE) return engine::sqlite_failure(db);
    return Status::ok();
}

Status rename_column(sqlite3* db, const std::string& table, const std::string& from, const std::string& to) {
    return engine::exec_sql(db, "ALTER TABLE " + table + " RENAME COLUMN " + engine::quote_name(from) + " TO " +
                                    engine::quote_name(to));
}

}  // namespace

Status take_first_row_as_names(engine::Connection& connection, const std::string& table) {
    sqlite3* db = connection.handle();
    engine::TableInfo info;
    TABULON_RETURN_IF_ERROR(engine::Catalog(db).find(table, info));
    std::vector<std::optional<std::string>> texts;
    int64_t rowid = 0;
    bool found = false;
    TABULON_RETURN_IF_ERROR(read_first_row(db, info, texts, rowid, found));
    if (!found) return Status::ok();
    const std::vector<std::string> names = header_column_names(texts);
    // Through names neither the old nor the new columns have, so that a header naming another
    // column's present name ("F2" over F1) never meets it.
    TakenNames taken;
    // Old and new names are both marked taken, so no passing name such as 列2 can equal either.
    for (const Field& f : info.fields) taken.take(f.name);
    for (const std::string& name : names) taken.take(name);
    const std::string quoted_table = engine::quote_name(info.name);
    std::vector<std::string> passing;
    // Columns are renamed by position: names[i] goes to info.fields[i]. For example, headers F2,F1
    // over columns F1,F2 go F1→列1, F2→列2, then 列1→F2, 列2→F1, and no step meets a name still in
    // use.
    for (size_t i = 0; i < names.size(); ++i) {
        passing.push_back(taken.take_unique("列" + std::to_string(i + 1)));
        TABULON_RETURN_IF_ERROR(rename_column(db, quoted_table, info.fields[i].name, passing.back()));
    }
    for (size_t i = 0; i < names.size(); ++i)
        TABULON_RETURN_IF_ERROR(rename_column(db, quoted_table, passing[i], names[i]));
    // The header row is deleted by its rowid only after every rename has succeeded.
    return engine::exec_sql(db, "DELETE FROM " + quoted_table + " WHERE rowid = " + std::to_string(rowid));
}

Status take_first_row_as_names(workdb::EngineKind engine, std::string_view base, const std::string& table) {
    engine::Connection connection;
    // Opens its own connection to the work database and closes it whatever the outcome.
    TABULON_RETURN_IF_ERROR(connection.open(workdb::work_connection_string(engine, base)));
    const Status taken = take_first_row_as_names(connection, table);
    connection.close();
    return taken;
}

}  // namespace tabulon::exchange
