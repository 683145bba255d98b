#pragma once
// 状态标签, the status line on step one of the "excel、mdb对比" page, is where every table import
// and every comparison reports, and every add of a selection panel, whichever page ran it. The
// page that owns the label registers it here; the other pages write through show_status() and
// need not know where the label lies. With no label registered (a page built alone) the texts go
// nowhere.

#include <QString>

class QLabel;

namespace tabulon::ui {

// The label that show_status() writes from now on (held weakly: a destroyed label unregisters
// itself).
void set_status_label(QLabel* label);

void show_status(const QString& text);

// The text the label shows now (empty with no label registered), for a handler that puts it back.
QString status_text();

}  // namespace tabulon::ui
