#pragma once
// Small table chores of the de-duplication runs on an open connection.

#include <cstdint>
#include <string>

#include "engine/connection.h"
#include "formats/status.h"

namespace tabulon::dedupe {

// The number of rows a SELECT (without INTO) returns, read through to the end.
Status count_query_rows(engine::Connection& connection, const std::string& select, int64_t& rows);

// The number of rows of a table.
Status count_table_rows(engine::Connection& connection, const std::string& table, int64_t& rows);

}  // namespace tabulon::dedupe
