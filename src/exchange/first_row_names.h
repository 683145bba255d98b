#pragma once
// A text file copied without a header (its schema.ini section reads every line as data) whose
// first line does hold the column names: the first stored row names the columns, by the rules a
// sheet's header row follows (formats/column_names.h: repeats made unique, empty names F1 ...),
// and is then no longer a row of the table.

#include <string>
#include <string_view>

#include "engine/connection.h"
#include "formats/status.h"
#include "workdb/work_database.h"

namespace tabulon::exchange {

// On an open connection. An empty table keeps its names.
Status take_first_row_as_names(engine::Connection& connection, const std::string& table);

// The same on table of base's work database of that engine.
Status take_first_row_as_names(workdb::EngineKind engine, std::string_view base, const std::string& table);

}  // namespace tabulon::exchange
