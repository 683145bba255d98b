#pragma once
// The current entry of a list box as the pages read it: the selected item's text, empty when
// no item is selected; and every selected entry of a list that takes several.

#include <QString>
#include <string>
#include <vector>

class QListWidget;

namespace tabulon::dedupe {

QString current_entry(const QListWidget& list);

// The selected entries in list order (not in the order they were clicked).
std::vector<std::string> selected_entries(const QListWidget& list);

}  // namespace tabulon::dedupe
