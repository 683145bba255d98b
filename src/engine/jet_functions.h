#pragma once
// The Jet functions a statement may call: one table of data. Each entry says how many arguments
// the function takes, what type its result has, which SQLite function runs it (ours, registered
// on every connection, or SQLite's own), and what it does. Unknown names are refused with the
// table's wording.

#include <string_view>

#include "formats/table.h"

struct sqlite3;

namespace tabulon::engine {

struct JetFunction {
    std::string_view name;        // as Jet spells it
    int min_args;
    int max_args;
    bool result_from_argument;    // result type is the first argument's (Min, Max, First, ...)
    FieldType result;             // otherwise this type
    bool aggregate;
    std::string_view sqlite_name; // the function that computes it
    std::string_view description;
};

const JetFunction* find_jet_function(std::string_view name);

// Our scalar and aggregate functions, plus the helpers the translation calls (jet_num,
// jet_concat, jet_like, jet_convert, jet_bool).
void register_jet_functions(sqlite3* db);

}  // namespace tabulon::engine
