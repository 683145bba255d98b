#include "dedupe/table_helpers.h"

#include <memory>
#include <vector>

namespace tabulon::dedupe {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

Status drop_table_if_exists(engine::Connection& connection, const std::string& table) {
    std::vector<std::string> tables;
    TABULON_RETURN_IF_ERROR(connection.list_tables(tables));
    for (const std::string& t : tables)
        if (same_name(t, table)) return connection.execute("drop table [" + t + "]");
    return Status::ok();
}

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
    TABULON_RETURN_IF_ERROR(connection.open_query("select count(*) as n from [" + table + "]", reader));
    Row row;
    bool has_row = false;
    TABULON_RETURN_IF_ERROR(reader->next(row, has_row));
    if (!has_row || row.empty() || row[0].is_null())
        return Status::corrupt("no row count for " + table);
    rows = row[0].kind() == Value::Kind::integer ? row[0].as_integer()
                                                 : int64_t(row[0].as_number());
    return Status::ok();
}

}  // namespace tabulon::dedupe
