/*
 * Formats DiffCounts for the page's result box: one line per kind of change, then, when columns
 * were compared, a blank line, a heading and one line per compared column.
 */
#include "diff/ui/counts_text.h"

#include <QStringList>

#include "diff/report_writer.h"

namespace tabulon::diff {
namespace {

QString line(const char* what, int64_t count) { return QString::fromUtf8(what) + QStringLiteral("：") + QString::number(count); }

}  // namespace

QString counts_text(const DiffCounts& counts, const ColumnPlan& plan) {
    QStringList lines{line(kAddedText, counts.added), line(kRemovedText, counts.removed),
                      line(kChangedText, counts.changed), line(kUnchangedText, counts.unchanged),
                      line(kRepeatedText, counts.repeated)};
    if (!plan.compared.empty()) lines << QString() << QStringLiteral("各列修改的单元格数：");
    for (size_t i = 0; i < plan.compared.size(); ++i)
        lines << line(plan.compared[i].name.c_str(), i < counts.changed_cells.size() ? counts.changed_cells[i] : 0);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace tabulon::diff
