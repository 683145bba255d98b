#pragma once
// Comparing two versions of a table held in one work database. The old version's keys go into a
// hash map with the rowid of their record (a key seen twice is marked repeated), the new
// version's likewise; then each version is read once more in stored order: an old record whose
// key the new version lacks is removed, a new one the old lacks is added, and a new record with a
// partner is compared cell by cell with that partner fetched by rowid. Records whose key repeats
// in either version are never paired: all of them go to the sink as repeated.

#include "diff/column_plan.h"
#include "diff/diff_options.h"
#include "diff/diff_sink.h"
#include "diff/version_table.h"
#include "exchange/progress.h"

namespace tabulon::diff {

struct DiffInput {
    const VersionTable* old_version = nullptr;
    const VersionTable* new_version = nullptr;
    const ColumnPlan* plan = nullptr;
    DiffOptions options;
};

// sink may be null (counts only).
Status run_diff(engine::Connection& c, const DiffInput& input, DiffSink* sink, DiffCounts& counts,
                const exchange::Progress& progress);

}  // namespace tabulon::diff
