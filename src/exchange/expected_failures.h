#pragma once
// Statements whose one foreseeable failure is part of the plan: dropping what an earlier run may
// not have left behind, adding what an earlier run may already have added. That failure alone is
// passed over; any other (a locked or damaged database, a statement the engine refuses) is the
// caller's to report.

#include <string>
#include <string_view>

#include "engine/connection.h"
#include "formats/status.h"

namespace tabulon::exchange {

// Runs statement; a failure of kind expected counts as success.
Status execute_expecting(engine::Connection& connection, const std::string& statement,
                         Status::Code expected);

// "drop table [table]", where a table that is not there is no failure.
Status drop_table_if_exists(engine::Connection& connection, std::string_view table);

}  // namespace tabulon::exchange
