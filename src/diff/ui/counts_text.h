#pragma once
// The counts of a change report as the page shows them before anything is saved: one line per
// kind of change, then how many cells changed in each compared column.

#include <QString>

#include "diff/column_plan.h"
#include "diff/diff_sink.h"

namespace tabulon::diff {

QString counts_text(const DiffCounts& counts, const ColumnPlan& plan);

}  // namespace tabulon::diff
