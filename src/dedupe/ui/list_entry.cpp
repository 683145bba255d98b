#include "dedupe/ui/list_entry.h"

#include <QListWidget>

namespace tabulon::dedupe {

QString current_entry(const QListWidget& list) {
    const QListWidgetItem* item = list.currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

}  // namespace tabulon::dedupe
