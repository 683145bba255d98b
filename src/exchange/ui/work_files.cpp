/*
 * Runs the page cleanups. The workdb calls delete the files and return a count. Both cleanups then
 * untick the header check boxes by object name across every top-level window, whether or not
 * anything was deleted.
 */
#include "exchange/ui/work_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QWidget>

#include "workdb/page_folders.h"
#include "workdb/work_database.h"

namespace tabulon::ui {

void untick_header_boxes() {
    static const char* const header_boxes[] = {"选择框1", "选择框2", "选择框3", "选择框5", "选择框7",
                                                "选择框9", "选择框10", "_t_选择框1", "cx表头1", "cx表头3",
                                                "cx表头5"};
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const char* name : header_boxes) {
        const QString object_name = QString::fromUtf8(name);
        for (QWidget* window : windows) {
            // A top-level window that is itself the named box is handled too, since findChild
            // searches only a widget's descendants.
            QCheckBox* box = window->objectName() == object_name
                                 ? qobject_cast<QCheckBox*>(window)
                                 : window->findChild<QCheckBox*>(object_name);
            // findChild gives at most one box per window, but each name is unticked in every
            // window that has it.
            if (box) box->setChecked(false);
        }
    }
}

bool clean_work_files() {
    // The result is only whether the count was above zero; the unticking runs either way.
    const bool deleted = workdb::delete_work_files() > 0;
    untick_header_boxes();
    return deleted;
}

bool clean_all_work_files() {
    const bool deleted = workdb::delete_all_work_files() > 0;
    untick_header_boxes();
    return deleted;
}

}  // namespace tabulon::ui
