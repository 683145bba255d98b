#include "exchange/table_columns.h"

#include "engine/connection.h"

namespace tabulon::exchange {

Status table_fields(workdb::EngineKind engine, const std::string& table, std::vector<Field>& out,
                    std::string_view base) {
    out.clear();
    engine::Connection connection;
    Status st = connection.open_path(workdb::database_path(engine, base));
    if (st.is_ok()) st = connection.table_fields(table, out);
    return st;
}

std::vector<std::string> list_columns(workdb::EngineKind engine, const std::string& table,
                                      std::string_view base) {
    std::vector<Field> fields;
    std::vector<std::string> names;
    if (!table_fields(engine, table, fields, base).is_ok()) return names;
    for (const Field& f : fields) names.push_back(f.name);
    return names;
}

}  // namespace tabulon::exchange
