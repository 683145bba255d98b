#pragma once
// How a de-duplication run ends for the user: "删除完毕，保存成功！" with, below it, how many
// records were read and how many repeated ones were removed (and, as every page's save, how many
// went into which file, with the buttons that open it); "已停止，没有保存任何文件。" when the
// user stopped it; or "保存失败" saying that the file was not written and why. A failed copy of the source is told first, with its own text.
// Message boxes come after the busy window has closed.

#include <QString>
#include <string>

#include "dedupe/dedupe_runs.h"

class QLabel;

namespace tabulon::dedupe {

// "text" followed by the detail on a second line, as the comparison pages show their reasons.
QString with_detail(const char* text, const QString& detail);

QString counts_detail(const DedupeOutcome& outcome);

// Shows the outcome's message boxes and, when status_label is given, its status text; target
// is the file the run was to write.
void report_outcome(const DedupeOutcome& outcome, const std::string& target, QLabel* status_label);

}  // namespace tabulon::dedupe
