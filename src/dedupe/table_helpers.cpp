/*
 * Counts rows on an open connection in two ways: count_query_rows walks a query's reader to its
 * end and adds one for each row, while count_table_rows asks the engine for count(*) on the
 * bracketed table name and reads its single cell.
 */
#include "dedupe/table_helpers.h"

#include <memory>

#include "engine/bracketed_name.h"

namespace tabulon::dedupe {

Status count_query_rows(engine::Connection& connection, const std::string& select, int64_t& rows) {
    std::unique_ptr<TableReader> reader;
    TABULON_RETURN_IF_ERROR(connection.open_query(select, reader));
    rows = 0;
    Row row;
    for (;;) {
        bool has_row = false;
        TABULON_RETURN_IF_ERROR(reader->next(row, has_row));
        if (!has_row) return Status::ok();
        ++rows;
    }
}

Status count_table_rows(engine::Connection& connection, const std::string& table, int64_t& rows) {
    std::unique_ptr<TableReader> reader;
    TABULON_RETURN_IF_ERROR(connection.open_query("select count(*) as n from " + engine::bracketed(table), reader));
    Row row;
    bool has_row = false;
    TABULON_RETURN_IF_ERROR(reader->next(row, has_row));
    if (!has_row || row.empty() || row[0].is_null())
        return Status::corrupt("no row count for " + table);
    // The count may arrive as an integer or as a number; a number is cut toward zero into int64_t.
    rows = row[0].kind() == Value::Kind::integer ? row[0].as_integer()
                                                 : int64_t(row[0].as_number());
    return Status::ok();
}

}  // namespace tabulon::dedupe
