#include "dedupe/first_record_query.h"

#include "dedupe/dedupe_tables.h"
#include "dedupe/table_helpers.h"
#include "engine/bracketed_name.h"
#include "exchange/expected_failures.h"
#include "formats/ascii_text.h"

namespace tabulon::dedupe {
namespace {

bool any_field_named(const std::vector<Field>& fields, const std::string& name) {
    for (const Field& f : fields)
        if (iequals(f.name, name)) return true;
    return false;
}

}  // namespace

std::string counter_column(const std::vector<Field>& fields) {
    std::string name = "id";
    for (int n = 1; any_field_named(fields, name); ++n) name = "id_" + std::to_string(n);
    return name;
}

std::vector<std::string> first_record_statements(const std::string& field,
                                                 const std::string& counter) {
    // The grouping statements write the counter as "ID", the counter statements as "id"; the
    // engine reads both alike, and another counter name is written the one way.
    const std::string& c = counter;
    const std::string upper = counter == "id" ? std::string("ID") : counter;
    const std::string copy = kFieldCopy;
    return {
        "alter table " + copy + " add " + c + " int identity(1,1)",
        "select min(" + upper + ") as " + upper + " into " + kFirstCounters + " from " + copy +
            " group by " + engine::bracketed(field),
        "select * into " + std::string(kFieldResult) + " from " + copy + " where " + upper +
            " in(select " + upper + " from " + kFirstCounters + ")",
        "alter table " + std::string(kFieldResult) + " drop column " + c,
    };
}

Status run_first_record_query(engine::Connection& connection, const std::string& field) {
    std::vector<Field> fields;
    TABULON_RETURN_IF_ERROR(connection.table_fields(kFieldCopy, fields));
    TABULON_RETURN_IF_ERROR(exchange::drop_table_if_exists(connection, kFirstCounters));
    TABULON_RETURN_IF_ERROR(exchange::drop_table_if_exists(connection, kFieldResult));
    for (const std::string& statement : first_record_statements(field, counter_column(fields)))
        TABULON_RETURN_IF_ERROR(connection.execute(statement));
    return Status::ok();
}

}  // namespace tabulon::dedupe
