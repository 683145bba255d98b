#pragma once
// The current entry of a list box as the pages read it: the selected item's text, empty when
// no item is selected.

#include <QString>

class QListWidget;

namespace tabulon::dedupe {

QString current_entry(const QListWidget& list);

}  // namespace tabulon::dedupe
