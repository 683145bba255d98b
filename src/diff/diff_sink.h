#pragma once
// Where the differences of a change report go as they are found (the report writers), and the
// counts a run ends with.

#include <cstdint>
#include <vector>

#include "diff/column_plan.h"
#include "formats/status.h"
#include "formats/table.h"

namespace tabulon::diff {

enum class Version { old_version, new_version };

struct DiffCounts {
    int64_t added = 0, removed = 0, changed = 0, unchanged = 0;
    int64_t repeated = 0;                // records whose key repeats in either version
    std::vector<int64_t> changed_cells;  // per compared column (ColumnPlan::compared order)
};

class DiffSink {
public:
    virtual ~DiffSink() = default;
    virtual Status removed(const Row& old_row) = 0;
    virtual Status added(const Row& new_row) = 0;
    // changed: positions in ColumnPlan::compared of the cells that differ (at least one).
    virtual Status changed(const Row& old_row, const Row& new_row,
                           const std::vector<size_t>& changed) = 0;
    virtual Status repeated(Version version, const Row& row) = 0;
};

}  // namespace tabulon::diff
