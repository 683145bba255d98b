/*
 * Runs the shared work-file cleanup, then empties the given lists and combos, and returns whether
 * the cleanup found anything to delete.
 */
#include "compare/ui/page_reset.h"

#include <QComboBox>
#include <QListWidget>

#include "exchange/ui/work_files.h"

namespace tabulon::compare {

bool reset_page(std::initializer_list<QListWidget*> lists, std::initializer_list<QComboBox*> combos) {
    const bool cleared = ui::clean_work_files();
    for (QListWidget* list : lists) list->clear();
    for (QComboBox* combo : combos) combo->clear();
    return cleared;
}

}  // namespace tabulon::compare
