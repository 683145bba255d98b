#pragma once
// What the tables of the last comparison hold, for the page to say in words after a run: the
// records of each table, the key values found in both, and the records of each table whose key
// the other lacks. Keys match as in the comparisons themselves (the same clauses).

#include <cstdint>
#include <string>

#include "exchange/progress.h"
#include "formats/status.h"
#include "workdb/work_database.h"

namespace tabulon::compare {

struct ComparisonCounts {
    int64_t rows_one = 0;
    int64_t rows_two = 0;
    int64_t common_keys = 0;  // distinct key values found in both tables
    int64_t only_one = 0;     // records of table one whose key is not in table two
    int64_t only_two = 0;
};

// Counts 表一 and 表二 in the work database of engine, keyed on k1 and k2 (indexed by the
// comparison that ran before).
Status count_comparison(workdb::EngineKind engine, const std::string& k1, const std::string& k2,
                        const exchange::Progress& progress, ComparisonCounts& out);

}  // namespace tabulon::compare
