#pragma once
// What the tables of the last comparison hold, for the page to say in words after a run: the
// records of each table, the key values found in both, and the records of each table whose key
// the other lacks. Keys match as in the comparisons themselves: the same clauses over every key
// pair, on cleaned copies of the keys when the comparison cleaned them.

#include <cstdint>
#include <string>
#include <vector>

#include "compare/comparison.h"

#include "exchange/progress.h"
#include "formats/status.h"
#include "formats/text_cleanup.h"
#include "workdb/work_database.h"

namespace tabulon::compare {

struct ComparisonCounts {
    int64_t rows_one = 0;
    int64_t rows_two = 0;
    int64_t common_keys = 0;  // distinct key values found in both tables
    int64_t only_one = 0;     // records of table one whose key is not in table two
    int64_t only_two = 0;
};

// Counts 表一 and 表二 in the work database of engine, keyed on the pairs of keys with cleanup's
// options (the copies made for it are removed again).
Status count_comparison(workdb::EngineKind engine, const std::vector<KeyPair>& keys, TextCleanup cleanup,
                        const exchange::Progress& progress, ComparisonCounts& out);

}  // namespace tabulon::compare
