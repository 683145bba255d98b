#pragma once
// Comparing two versions of a table held in one work database. The key columns of the old
// version, then of the new, are read into one hash map from each folded key to how often each
// version has it and the rowid of the old record; each record's map entry is kept in stored
// order. Then an old record whose key the new version lacks is removed (fetched by rowid to be
// reported), and the new version is read whole once more: a record the old version lacks is
// added, one with a partner is compared cell by cell with that partner fetched by rowid.
// Records whose key repeats in either version are never paired: all of them, from both
// versions, go to the sink as repeated. Memory holds keys and rowids, never whole records.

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
