/*
 * Reads a work-database table's fields through a connection opened on the database path for engine
 * and base. list_columns keeps only the field names, in one form with the status and in one as a
 * bare vector.
 */
#include "exchange/table_columns.h"

#include "engine/connection.h"

namespace tabulon::exchange {

Status table_fields(workdb::EngineKind engine, const std::string& table, std::vector<Field>& out,
                    std::string_view base) {
    // Cleared first, so a failed open leaves it empty instead of holding an earlier call's fields.
    out.clear();
    engine::Connection connection;
    Status st = connection.open_path(workdb::database_path(engine, base));
    if (st.is_ok()) st = connection.table_fields(table, out);
    return st;
}

Status list_columns(workdb::EngineKind engine, const std::string& table, std::vector<std::string>& names,
                    std::string_view base) {
    names.clear();
    std::vector<Field> fields;
    TABULON_RETURN_IF_ERROR(table_fields(engine, table, fields, base));
    for (const Field& f : fields) names.push_back(f.name);
    return Status::ok();
}

std::vector<std::string> list_columns(workdb::EngineKind engine, const std::string& table,
                                      std::string_view base) {
    // The status is dropped, so any failure gives an empty list: the other overload clears names
    // and returns before filling them.
    std::vector<std::string> names;
    (void)list_columns(engine, table, names, base);
    return names;
}

}  // namespace tabulon::exchange
