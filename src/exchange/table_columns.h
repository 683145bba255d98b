#pragma once
// Reading a work-database table's field list: the column lists of the pages (list_columns) and
// the structure view of the advanced pages (table_fields). The engine is chosen from the file
// name of the page's engine dialog (workdb::engine_for_file).

#include <string>
#include <vector>

#include "formats/status.h"
#include "formats/table.h"
#include "workdb/work_database.h"

namespace tabulon::exchange {

// The fields of table in base's work database of that engine, in field order. A missing
// database or table gives not_found and an empty list.
Status table_fields(workdb::EngineKind engine, const std::string& table, std::vector<Field>& out,
                    std::string_view base = workdb::kWorkBase);

// Their names only, with the reason when the table cannot be opened (and no names).
Status list_columns(workdb::EngineKind engine, const std::string& table, std::vector<std::string>& names,
                    std::string_view base = workdb::kWorkBase);

// The same without the reason (empty when the table cannot be opened).
std::vector<std::string> list_columns(workdb::EngineKind engine, const std::string& table,
                                      std::string_view base = workdb::kWorkBase);

}  // namespace tabulon::exchange
