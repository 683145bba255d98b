#include "exchange/ui/work_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QWidget>

#include "workdb/work_database.h"

namespace tabulon::ui {

bool clean_work_files() {
    const bool deleted = workdb::delete_work_files() > 0;
    static const char* const header_boxes[] = {"选择框1", "选择框2", "选择框3", "选择框5", "选择框7"};
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const char* name : header_boxes) {
        const QString object_name = QString::fromUtf8(name);
        for (QWidget* window : windows) {
            QCheckBox* box = window->objectName() == object_name
                                 ? qobject_cast<QCheckBox*>(window)
                                 : window->findChild<QCheckBox*>(object_name);
            if (box) box->setChecked(false);
        }
    }
    return deleted;
}

}  // namespace tabulon::ui
