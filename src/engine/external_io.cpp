// External databases of SELECT INTO: a source is read by its driver into a table of ours for the
// statement's duration; a target receives the query's fields and rows from its driver.
#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "engine/driver.h"
#include "engine/execute.h"
#include "engine/jet_types.h"
#include "engine/statement_reader.h"
#include "engine/sqlite_status.h"
#include "engine/stop_request.h"

namespace tabulon::engine {

void FinalizeStatement::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

// Compiles only the first statement of `sql`, since the tail is not asked for; on failure the
// status comes from the connection's last error.
Status prepare(sqlite3* db, const std::string& sql, sqlite3_stmt** out) {
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), out, nullptr) == SQLITE_OK)
        return Status::ok();
    return sqlite_failure(db);
}

Status create_table_sql(ExecContext& ctx, const std::string& name, const std::vector<Field>& fields,
                        const std::string& shown_name) {
    // Source tables are created under internal names, so `shown_name` lets every message name the
    // table as the statement wrote it, e.g. Sheet1$ rather than the generated name.
    const std::string& shown = shown_name.empty() ? name : shown_name;
    if (fields.empty()) return Status::invalid_argument("table " + shown + " would have no columns");
    // SQLite's own refusal would name the table as SQLite knows it.
    const int most = sqlite3_limit(ctx.db, SQLITE_LIMIT_COLUMN, -1);
    if (fields.size() > size_t(most))
        return Status::limit_exceeded("table " + shown + " has " + std::to_string(fields.size()) +
                                      " columns, more than the " + std::to_string(most) +
                                      " a table may have");
    std::string sql = "CREATE TABLE " + quote_name(name) + " (";
    for (size_t i = 0; i < fields.size(); ++i) {
        // Names compare case-insensitively by iequals, so "Name" and "NAME" are refused as the
        // same column before any SQL runs.
        for (size_t j = 0; j < i; ++j)
            if (iequals(fields[i].name, fields[j].name))
                return Status::invalid_argument("column " + fields[i].name + " appears twice in " + shown);
        if (fields[i].name.empty()) return Status::invalid_argument("a column of " + shown + " has no name");
        sql += (i ? ", " : "") + quote_name(fields[i].name) + " " + declared_type(fields[i]);
    }
    return exec_sql(ctx.db, sql + ")");
}

// The counter only grows, so each try yields a new name; the loop ends at the first one the
// catalog does not already hold, e.g. "source_" with counter 3 tries the prefix plus "source_4".
Status ExecContext::internal_name(const std::string& what, std::string& out) {
    for (;;) {
        out = std::string(kInternalPrefix) + what + std::to_string(++counter);
        bool taken = false;
        TABULON_RETURN_IF_ERROR(catalog.exists(out, taken));
        if (!taken) return Status::ok();
    }
}

namespace {

// Rows inserted by one step of a multi-row INSERT: the statement's start (its transaction
// check, the cursor on the table, the seek to its last row) is paid once for all of them.
constexpr size_t kRowsPerInsert = 64;

Status prepare_insert(ExecContext& ctx, const std::string& table, size_t columns, size_t rows,
                      sqlite3_stmt** out) {
    // One placeholder group per row, repeated `rows` times: 2 columns and 3 rows give VALUES
    // (?,?),(?,?),(?,?).
    std::string one = "(";
    for (size_t i = 0; i < columns; ++i) one += i ? ",?" : "?";
    one += ")";
    std::string sql = "INSERT INTO " + quote_name(table) + " VALUES ";
    for (size_t r = 0; r < rows; ++r) sql += (r ? "," : "") + one;
    return prepare(ctx.db, sql, out);
}

// Binds `rows` (texts in place: they outlive the step) and runs the statement once.
Status insert_rows(ExecContext& ctx, sqlite3_stmt* stmt, const Row* rows, size_t count,
                   size_t columns) {
    // Parameters number from 1 across all rows in order, so column i of row r is parameter r *
    // columns + i + 1; a row shorter than `columns` is padded with Nulls.
    int at = 1;
    for (size_t r = 0; r < count; ++r)
        for (size_t i = 0; i < columns; ++i, ++at) {
            if (i < rows[r].size()) bind_value_in_place(stmt, at, rows[r][i]);
            else sqlite3_bind_null(stmt, at);
        }
    const bool done = sqlite3_step(stmt) == SQLITE_DONE;
    Status st = done ? Status::ok() : sqlite_failure(ctx.db);
    // Reset lets the same statement run for the next batch; every slot is bound again then,
    // because each call here fills all count * columns parameters.
    sqlite3_reset(stmt);
    return st;
}

}  // namespace

Status copy_rows(ExecContext& ctx, const std::string& table, TableReader& reader) {
    const size_t n = reader.fields().size();
    const size_t most_variables = size_t(sqlite3_limit(ctx.db, SQLITE_LIMIT_VARIABLE_NUMBER, -1));
    // A batch is capped so its parameters stay within SQLite's variable limit: 500 columns under a
    // limit of 32766 allow 65 rows, so 64 are used; 1000 columns allow 32; more columns than the
    // limit still allow one row.
    const size_t per_insert = std::max<size_t>(1, std::min(kRowsPerInsert, most_variables / std::max<size_t>(n, 1)));
    sqlite3_stmt* raw = nullptr;
    TABULON_RETURN_IF_ERROR(prepare_insert(ctx, table, n, per_insert, &raw));
    OwnedStatement many(raw);
    std::vector<Row> rows(per_insert);
    size_t held = 0;
    int64_t count = 0;
    for (;;) {
        bool has_row = false;
        // The reader fills the reused slot rows[held], so a batch holds its rows until insert_rows
        // has bound and stepped them.
        TABULON_RETURN_IF_ERROR(reader.next(rows[held], has_row));
        if (!has_row) break;
        if (++held == per_insert) {
            TABULON_RETURN_IF_ERROR(insert_rows(ctx, many.get(), rows.data(), held, n));
            held = 0;
            // A stop request is only checked after a full batch, so up to per_insert rows may be
            // inserted after it is made.
            if (stop_requested()) return stopped_status();
        }
        // The count only advances when a progress callback is set, which reports every 5000 rows
        // and once more at the end.
        if (ctx.progress && ++count % 5000 == 0) ctx.progress(count);
    }
    if (held > 0) {   // the rows after the last full batch, by a statement of their number
        // This prepares a second statement sized to the leftover rows; `many` still owns the
        // full-batch one.
        TABULON_RETURN_IF_ERROR(prepare_insert(ctx, table, n, held, &raw));
        OwnedStatement rest(raw);
        TABULON_RETURN_IF_ERROR(insert_rows(ctx, rest.get(), rows.data(), held, n));
    }
    if (ctx.progress) ctx.progress(count);
    return Status::ok();
}

namespace {

// `why` is written only when no driver matches, and the caller returns it then.
Driver* driver_for(const ExternalDatabase& db, Status& why) {
    Driver* d = find_driver(db.kind);
    if (!d) why = Status::unsupported("no driver for \"" + db.kind + "\" databases");
    return d;
}

}  // namespace

SourceLoader ExecContext::source_loader() {
    // The loader captures this context, which must outlive it. Each external source becomes a new
    // internal table, recorded in loaded_tables before its rows are copied, so a failed copy still
    // leaves the table listed.
    return [this](const TableRef& t, ScopeTable& out) -> Status {
        Status why;
        Driver* d = driver_for(t.external, why);
        if (!d) return why;
        std::unique_ptr<TableReader> reader;
        Status st = d->open_source(t.external, t.name, reader);
        if (!st.is_ok()) return st;
        if (!reader) return Status::io_error("the driver gave no rows for " + t.name);
        std::string table;
        TABULON_RETURN_IF_ERROR(internal_name("source_", table));
        std::vector<Field> fields = reader->fields();
        for (Field& f : fields) f.counter = false;  // a copied autonumber is a plain Long
        TABULON_RETURN_IF_ERROR(create_table_sql(*this, table, fields, t.name));
        loaded_tables.push_back(table);
        TABULON_RETURN_IF_ERROR(copy_rows(*this, table, *reader));
        // The scope entry now reads the internal table under its quoted name, with the
        // counter-cleared fields.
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
    // The prepared query is handed to the driver through a StatementReader, which yields its rows
    // with the query's fields to create_target.
    TABULON_RETURN_IF_ERROR(prepare(ctx.db, q.sql, &stmt));
    StatementReader reader(stmt, q.fields, ctx.progress);
    return d->create_target(s.into_database, s.into_table, reader);
}

}  // namespace tabulon::engine
