/*
 * Builds and runs the first-record query, which keeps one record for each group of equal values in
 * the chosen fields of 去所选重复. run_first_record_query drops the result tables of an earlier run and
 * picks a counter name that clashes with no field. It adds cleaned copies of the grouped columns
 * through add_cleaned_columns, executes the four statements of first_record_statements in order,
 * and then drops the cleaned copies from the result and from the copy.
 */
#include "dedupe/first_record_query.h"

#include "dedupe/dedupe_tables.h"
#include "dedupe/table_helpers.h"
#include "engine/bracketed_name.h"
#include "exchange/cleaned_columns.h"
#include "exchange/expected_failures.h"
#include "formats/ascii_text.h"

namespace tabulon::dedupe {
namespace {

bool any_field_named(const std::vector<Field>& fields, const std::string& name) {
    // Names are compared with iequals, case-insensitively, so an existing "ID" field also rules
    // out "id".
    for (const Field& f : fields)
        if (iequals(f.name, name)) return true;
    return false;
}

}  // namespace

std::string counter_column(const std::vector<Field>& fields) {
    std::string name = "id";
    // The loop tries id, id_1, id_2 and so on until no field matches. For example, fields ID and
    // id_1 give id_2.
    for (int n = 1; any_field_named(fields, name); ++n) name = "id_" + std::to_string(n);
    return name;
}

std::vector<std::string> first_record_statements(const std::string& field,
                                                 const std::string& counter) {
    return first_record_statements(std::vector<std::string>{field}, counter);
}

std::vector<std::string> first_record_statements(const std::vector<std::string>& fields,
                                                 const std::string& counter) {
    std::string group;
    // Each field goes through engine::bracketed, and the results are joined with commas into the
    // GROUP BY list.
    for (const std::string& field : fields) group += (group.empty() ? "" : ",") + engine::bracketed(field);
    // The grouping statements write the counter as "ID", the counter statements as "id"; the
    // engine reads both alike, and another counter name is written the one way.
    const std::string& c = counter;
    const std::string upper = counter == "id" ? std::string("ID") : counter;
    const std::string copy = kFieldCopy;
    // The order is required. The identity counter numbers the copy's rows before the grouping
    // takes each group's smallest counter into 临时1. The selection then keeps the rows whose
    // counter is in 临时1, and only after that is the counter dropped from the result, so the output
    // has the source's columns.
    return {
        "alter table " + copy + " add " + c + " int identity(1,1)",
        "select min(" + upper + ") as " + upper + " into " + kFirstCounters + " from " + copy +
            " group by " + group,
        "select * into " + std::string(kFieldResult) + " from " + copy + " where " + upper +
            " in(select " + upper + " from " + kFirstCounters + ")",
        "alter table " + std::string(kFieldResult) + " drop column " + c,
    };
}

Status run_first_record_query(engine::Connection& connection, const std::string& field) {
    return run_first_record_query(connection, std::vector<std::string>{field}, {});
}

Status run_first_record_query(engine::Connection& connection, const std::vector<std::string>& fields,
                              TextCleanup cleanup) {
    std::vector<Field> table_fields;
    TABULON_RETURN_IF_ERROR(connection.table_fields(kFieldCopy, table_fields));
    std::vector<std::string> grouped = fields;
    // With no fields given, the grouping takes every column of the copy; the full-record road with
    // cleanup uses this.
    if (grouped.empty())
        for (const Field& f : table_fields) grouped.push_back(f.name);
    // Both tables are dropped first because the SELECT INTO statements create them and cannot
    // write into tables that already exist.
    TABULON_RETURN_IF_ERROR(exchange::drop_table_if_exists(connection, kFirstCounters));
    TABULON_RETURN_IF_ERROR(exchange::drop_table_if_exists(connection, kFieldResult));
    // The counter's name is chosen before the copies are added: theirs never start with "id".
    const std::string counter = counter_column(table_fields);
    exchange::CleanedColumns cleaned;
    TABULON_RETURN_IF_ERROR(exchange::add_cleaned_columns(connection, kFieldCopy, grouped, cleanup, cleaned));
    // The statements group on cleaned.matched, the column names add_cleaned_columns returns, not
    // on grouped itself.
    for (const std::string& statement : first_record_statements(cleaned.matched, counter))
        TABULON_RETURN_IF_ERROR(connection.execute(statement));
    // The cleaned copies leave the result first so the written records keep their own values. If
    // this drop fails, the copy keeps its cleaned columns too.
    TABULON_RETURN_IF_ERROR(exchange::drop_cleaned_columns(connection, kFieldResult, cleaned));
    return exchange::drop_cleaned_columns(connection, kFieldCopy, cleaned);
}

}  // namespace tabulon::dedupe
