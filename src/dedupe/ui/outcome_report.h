#pragma once
// How a de-duplication run ends for the user: "删除完毕，保存成功！" with, below it, how many
// records were read and how many repeated ones were removed; or "保存失败" saying that the file
// was not written and why. A failed copy of the source is told first, with its own text.
// Message boxes come after the busy window has closed.

#include <QString>

#include "dedupe/dedupe_runs.h"

class QLabel;

namespace tabulon::dedupe {

// "text" followed by the detail on a second line, as the comparison pages show their reasons.
QString with_detail(const char* text, const QString& detail);

QString counts_detail(const DedupeOutcome& outcome);

// Shows the outcome's message boxes and, when status_label is given, its status text.
void report_outcome(const DedupeOutcome& outcome, QLabel* status_label);

}  // namespace tabulon::dedupe
