/*
 * Holds helpers the pages call after opening or importing a source: failure messages through
 * show_failure, and refilling sheet combos, name lists and the source-file label.
 */
#include "exchange/ui/table_loading.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>

#include "exchange/path_parts.h"
#include "exchange/ui/busy_scope.h"
#include "exchange/ui/failure_message.h"

namespace tabulon::ui {

void show_open_failure(const Status& status) {
    show_failure(QStringLiteral("打开失败！"), status);
}

void show_import_failure(const Status& status) {
    // When tell_if_stopped returns true the function stops here, so no failure message is shown
    // after it.
    if (tell_if_stopped()) return;
    show_failure(QStringLiteral("读入失败！"), status);
}

void show_sheets(QComboBox* combo, const std::vector<std::string>& names) {
    combo->clear();
    for (const std::string& name : names) combo->addItem(QString::fromStdString(name));
    // An empty list sets index -1, leaving the combo with no current item.
    combo->setCurrentIndex(names.empty() ? -1 : 0);
}

void show_names(QListWidget* list, const std::vector<std::string>& names) {
    list->clear();
    for (const std::string& name : names) list->addItem(QString::fromStdString(name));
}

void show_source_file(QLabel* label, const QString& path) {
    const QString name = QString::fromStdString(exchange::file_name(path.toStdString()));
    // The name is shortened to the label's width at the time of the call; a later resize does not
    // shorten it again.
    label->setText(label->fontMetrics().elidedText(name, Qt::ElideMiddle, label->width()));
    label->setToolTip(path);
}

}  // namespace tabulon::ui
