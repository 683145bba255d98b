// External databases of SELECT INTO: a source is read by its driver into a table of ours for the
// statement's duration; a target receives the query's fields and rows from its driver.
#include <sqlite3.h>

#include "engine/driver.h"
#include "engine/execute.h"
#include "engine/jet_types.h"
#include "engine/statement_reader.h"
#include "engine/sqlite_status.h"

namespace tabulon::engine {

Status prepare(sqlite3* db, const std::string& sql, sqlite3_stmt** out) {
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), out, nullptr) == SQLITE_OK)
        return Status::ok();
    return sqlite_failure(db);
}

Status create_table_sql(ExecContext& ctx, const std::string& name, const std::vector<Field>& fields) {
    if (fields.empty()) return Status::invalid_argument("table " + name + " would have no columns");
    std::string sql = "CREATE TABLE " + quote_name(name) + " (";
    for (size_t i = 0; i < fields.size(); ++i) {
        for (size_t j = 0; j < i; ++j)
            if (iequals(fields[i].name, fields[j].name))
                return Status::invalid_argument("column " + fields[i].name + " appears twice in " + name);
        if (fields[i].name.empty()) return Status::invalid_argument("a column of " + name + " has no name");
        sql += (i ? ", " : "") + quote_name(fields[i].name) + " " + declared_type(fields[i]);
    }
    return exec_sql(ctx.db, sql + ")");
}

Status copy_rows(ExecContext& ctx, const std::string& table, TableReader& reader) {
    const size_t n = reader.fields().size();
    std::string sql = "INSERT INTO " + quote_name(table) + " VALUES (";
    for (size_t i = 0; i < n; ++i) sql += i ? ",?" : "?";
    sqlite3_stmt* stmt = nullptr;
    TABULON_RETURN_IF_ERROR(prepare(ctx.db, sql + ")", &stmt));
    Row row;
    int64_t count = 0;
    for (;;) {
        bool has_row = false;
        Status st = reader.next(row, has_row);
        if (!st.is_ok()) {
            sqlite3_finalize(stmt);
            return st;
        }
        if (!has_row) break;
        // The row outlives the step, so its texts are bound in place, not copied.
        for (size_t i = 0; i < n; ++i) {
            if (i < row.size()) bind_value_in_place(stmt, int(i + 1), row[i]);
            else sqlite3_bind_null(stmt, int(i + 1));
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            Status err = sqlite_failure(ctx.db);
            sqlite3_finalize(stmt);
            return err;
        }
        sqlite3_reset(stmt);
        if (ctx.progress && ++count % 5000 == 0) ctx.progress(count);
    }
    sqlite3_finalize(stmt);
    if (ctx.progress) ctx.progress(count);
    return Status::ok();
}

namespace {

Driver* driver_for(const ExternalDatabase& db, Status& why) {
    Driver* d = find_driver(db.kind);
    if (!d) why = Status::unsupported("no driver for \"" + db.kind + "\" databases");
    return d;
}

}  // namespace

SourceLoader ExecContext::source_loader() {
    return [this](const TableRef& t, ScopeTable& out) -> Status {
        Status why;
        Driver* d = driver_for(t.external, why);
        if (!d) return why;
        std::unique_ptr<TableReader> reader;
        Status st = d->open_source(t.external, t.name, reader);
        if (!st.is_ok()) return st;
        if (!reader) return Status::io_error("the driver gave no rows for " + t.name);
        const std::string table = internal_name("source_");
        std::vector<Field> fields = reader->fields();
        for (Field& f : fields) f.counter = false;  // a copied autonumber is a plain Long
        TABULON_RETURN_IF_ERROR(create_table_sql(*this, table, fields));
        loaded_tables.push_back(table);
        TABULON_RETURN_IF_ERROR(copy_rows(*this, table, *reader));
        out.sql_name = quote_name(table);
        out.fields = std::move(fields);
        return Status::ok();
    };
}

// SELECT ... INTO [kind;DATABASE=...].table FROM ...
Status export_select(ExecContext& ctx, const Select& s, const SelectSql& q) {
    Status why;
    Driver* d = driver_for(s.into_database, why);
    if (!d) return why;
    sqlite3_stmt* stmt = nullptr;
    TABULON_RETURN_IF_ERROR(prepare(ctx.db, q.sql, &stmt));
    StatementReader reader(stmt, q.fields, ctx.progress);
    return d->create_target(s.into_database, s.into_table, reader);
}

}  // namespace tabulon::engine
