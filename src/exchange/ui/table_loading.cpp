#include "exchange/ui/table_loading.h"

#include <QListWidget>

#include "exchange/ui/busy_scope.h"
#include "exchange/ui/failure_message.h"

namespace tabulon::ui {

void show_open_failure(const Status& status) {
    show_failure(QStringLiteral("打开失败！"), status);
}

void show_import_failure(const Status& status) {
    if (tell_if_stopped()) return;
    show_failure(QStringLiteral("读入失败！"), status);
}

void show_names(QListWidget* list, const std::vector<std::string>& names) {
    list->clear();
    for (const std::string& name : names) list->addItem(QString::fromStdString(name));
}

}  // namespace tabulon::ui
