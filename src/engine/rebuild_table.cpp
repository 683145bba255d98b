// A table rebuilt with other columns: the rows copied in stored order with their rowids, the
// table's indexes made again on the new table.
#include <sqlite3.h>

#include "engine/execute.h"
#include "engine/jet_types.h"
#include "engine/rowid_counter.h"
#include "engine/sqlite_status.h"

namespace tabulon::engine {
namespace {

// Collects the CREATE INDEX texts of the table. Indexes with no SQL text are left out by the
// query. The statement is finalized on both success and failure, and a step failure is reported
// through sqlite_failure.
Status index_statements(sqlite3* db, const std::string& table, std::vector<std::string>& out) {
    out.clear();
    sqlite3_stmt* stmt = nullptr;
    TABULON_RETURN_IF_ERROR(prepare(db,
                                    "SELECT sql FROM sqlite_schema WHERE type = 'index' AND "
                                    "tbl_name = ?1 AND sql IS NOT NULL", &stmt));
    sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    const Status listed = code == SQLITE_DONE ? Status::ok() : sqlite_failure(db);
    sqlite3_finalize(stmt);
    return listed;
}

}  // namespace

// values[i] is the SQL expression that fills fields[i], and rowid is copied first so every row
// keeps its rowid. The steps run in order: create the new table, copy the rows, read the index
// texts, drop the old table, rename the new one, and rebuild the indexes. A non-empty copy_refusal
// turns a failed copy into invalid_argument, with copy_refusal prefixed to the error.
Status rebuild_table(ExecContext& ctx, const TableInfo& info, const std::vector<Field>& fields,
                     const std::vector<std::string>& values, const std::string& copy_refusal) {
    std::string columns = "rowid", selected = "rowid";
    for (size_t i = 0; i < fields.size(); ++i) {
        columns += ", " + quote_name(fields[i].name);
        selected += ", " + values[i];
    }
    std::string rebuilt;
    TABULON_RETURN_IF_ERROR(ctx.internal_name("rebuild_", rebuilt));
    TABULON_RETURN_IF_ERROR(create_table_sql(ctx, rebuilt, fields, info.name));
    const Status copied = exec_sql(ctx.db, "INSERT INTO " + quote_name(rebuilt) + " (" + columns +
                                               ") SELECT " + selected + " FROM " +
                                               quote_name(info.name) + " ORDER BY rowid");
    if (!copied.is_ok() && !copy_refusal.empty())
        return Status::invalid_argument(copy_refusal + ": " + copied.message());
    TABULON_RETURN_IF_ERROR(copied);
    std::vector<std::string> indexes;
    // The index texts are read before the DROP, because dropping the table drops its indexes as
    // well.
    TABULON_RETURN_IF_ERROR(index_statements(ctx.db, info.name, indexes));
    TABULON_RETURN_IF_ERROR(exec_sql(ctx.db, "DROP TABLE " + quote_name(info.name)));
    // After the rename, the saved index texts name the table's own name, so they apply to the new
    // table. stored_counter_index_sql removes the trailing IS NULL condition of a counter index.
    TABULON_RETURN_IF_ERROR(exec_sql(ctx.db, "ALTER TABLE " + quote_name(rebuilt) + " RENAME TO " +
                                                 quote_name(info.name)));
    // The new table stores every counter.
    for (const std::string& sql : indexes)
        TABULON_RETURN_IF_ERROR(exec_sql(ctx.db, stored_counter_index_sql(sql)));
    return Status::ok();
}

}  // namespace tabulon::engine
