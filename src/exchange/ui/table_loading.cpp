#include "exchange/ui/table_loading.h"

#include <QListWidget>

#include "exchange/ui/platform_services.h"

namespace tabulon::ui {

void show_open_failure(const Status& status) {
    platform_services().message(QStringLiteral("打开失败！\n") + QString::fromStdString(status.to_string()));
}

void show_import_failure(const Status& status) {
    platform_services().message(QStringLiteral("读入失败！\n") + QString::fromStdString(status.to_string()));
}

void show_names(QListWidget* list, const std::vector<std::string>& names) {
    list->clear();
    for (const std::string& name : names) list->addItem(QString::fromStdString(name));
}

}  // namespace tabulon::ui
