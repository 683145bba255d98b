/*
 * Reads list-box selections: current_entry gives the current item's text only while that item is
 * also selected, and selected_entries walks every row in order and collects the text of each
 * selected item.
 */
#include "dedupe/ui/list_entry.h"

#include <QListWidget>

namespace tabulon::dedupe {

QString current_entry(const QListWidget& list) {
    const QListWidgetItem* item = list.currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

std::vector<std::string> selected_entries(const QListWidget& list) {
    std::vector<std::string> out;
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->isSelected()) out.push_back(list.item(row)->text().toStdString());
    return out;
}

}  // namespace tabulon::dedupe
