/*
 * Gives tests a work database rooted at the folder's path: the constructor sets the run directory,
 * then each call opens its own connection, first ensuring the database exists. run and make_table
 * change tables, while table_rows reads one back as text. write_source builds a table named 数据,
 * exports it to a file of the target's kind and then deletes the work files, so a later load
 * starts empty.
 */
#include "advanced/support/work_folder.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "advanced/loading.h"
#include "engine/connection.h"
#include "exchange/export_result.h"
#include "workdb/work_database.h"
#include "workdb/work_files.h"

namespace tabulon::advanced_test {
namespace {

// A whole-valued real is written without a fraction, so 3.0 becomes "3". Other reals go through
// std::to_string, so 2.5 becomes "2.500000", and Null becomes "".
std::string as_text(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::null: return "";
        case Value::Kind::integer: return std::to_string(v.as_integer());
        case Value::Kind::real: {
            const double d = v.as_real();
            if (d == double(int64_t(d))) return std::to_string(int64_t(d));
            return std::to_string(d);
        }
        case Value::Kind::text:
        case Value::Kind::blob: return v.as_text();
    }
    return "";
}

// The database is created if needed and then opened. error is set only on failure.
bool open_work_database(engine::Connection& connection, std::string& error) {
    Status opened = workdb::ensure_work_database(advanced::kAdvancedEngine, workdb::kWorkBase);
    if (opened.is_ok())
        opened = connection.open(
            workdb::work_connection_string(advanced::kAdvancedEngine, workdb::kWorkBase));
    if (!opened) error = opened.to_string();
    return opened.is_ok();
}

}  // namespace

WorkFolder::WorkFolder() { workdb::set_run_directory(path_); }

// Stops at the first failing statement and names it in the error. The statements before it stay
// applied.
bool WorkFolder::run(const std::vector<std::string>& statements, std::string& error) const {
    engine::Connection connection;
    if (!open_work_database(connection, error)) return false;
    for (const std::string& statement : statements) {
        if (Status done = connection.execute(statement); !done) {
            error = statement + ": " + done.to_string();
            return false;
        }
    }
    return true;
}

bool WorkFolder::make_table(const std::string& table, const std::string& columns,
                            const std::vector<std::string>& rows, std::string& error) const {
    std::vector<std::string> statements = {"create table " + table + " (" + columns + ")"};
    for (const std::string& row : rows) statements.push_back("insert into " + table + " values (" + row + ")");
    return run(statements, error);
}

// Returns no rows at all when the database or table cannot be opened, with no error reported.
// Otherwise the field names come first, then one text row per record until next fails or reports
// no row.
TextRows WorkFolder::table_rows(const std::string& table) const {
    TextRows rows;
    engine::Connection connection;
    std::string error;
    if (!open_work_database(connection, error)) return rows;
    std::unique_ptr<TableReader> reader;
    if (!connection.open_table(table, reader)) return rows;
    std::vector<std::string> names;
    for (const Field& field : reader->fields()) names.push_back(field.name);
    rows.push_back(names);
    Row row;
    for (bool has_row = true;;) {
        if (!reader->next(row, has_row) || !has_row) break;
        std::vector<std::string> cells;
        for (const Value& v : row) cells.push_back(as_text(v));
        rows.push_back(cells);
    }
    return rows;
}

std::string WorkFolder::write_source(const std::string& file_name, const std::string& columns,
                                     const std::vector<std::string>& rows, std::string& error) const {
    const std::string target = file(file_name);
    if (!make_table("数据", columns, rows, error)) return "";
    engine::Connection connection;
    if (!open_work_database(connection, error)) return "";
    const exchange::ExportResult exported = exchange::export_result(
        connection, workdb::engine_for_file(target), "数据", target, exchange::StatementSet::C, nullptr);
    connection.close();
    // The work files are deleted whether or not the export succeeded. A make_table failure returns
    // before this point.
    clean();
    if (!exported.handled || !exported.status) {
        error = exported.status.to_string();
        return "";
    }
    return target;
}

void WorkFolder::clean() const { workdb::delete_work_files(); }

}  // namespace tabulon::advanced_test
