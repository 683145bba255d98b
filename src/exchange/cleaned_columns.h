#pragma once
// Matching on cleaned text without changing what is written: each text column to be matched
// gets a cleaned copy (formats/text_cleanup.h) beside it in the same table, filled once per
// row when the matching starts, and the statements compare the copies instead. The copies are
// removed again before anything is exported, so the rows written keep their own values.
//
// Only text columns are copied: a number, a date or a Null has nothing to clean, and its
// column is matched as it is.

#include <string>
#include <vector>

#include "engine/connection.h"
#include "formats/status.h"
#include "formats/text_cleanup.h"

namespace tabulon::exchange {

struct CleanedColumns {
    std::vector<std::string> matched;  // one per column asked for: its copy's name, or its own
    std::vector<std::string> added;    // the copies made, to be dropped again
};

// Adds and fills the copies of table's text columns among columns (names as the table has
// them). A copy's name is one the table does not have yet. Nothing is added when cleanup sets
// no option: matched is then columns itself.
Status add_cleaned_columns(engine::Connection& connection, const std::string& table,
                           const std::vector<std::string>& columns, TextCleanup cleanup,
                           CleanedColumns& out);

// Drops the copies again, every one even when one fails; the first failure is returned.
Status drop_cleaned_columns(engine::Connection& connection, const std::string& table,
                            const CleanedColumns& columns);

}  // namespace tabulon::exchange
