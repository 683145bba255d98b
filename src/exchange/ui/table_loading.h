#pragma once
// The pieces a page's open and import buttons share with the others: what the user is told when
// a source cannot be listed or an import fails, and filling a column list from the work database.

#include <QString>
#include <string>
#include <vector>

#include "formats/status.h"

class QListWidget;

namespace tabulon::ui {

// "打开失败！" with the reason on a second line (show_failure): the sheets or tables of a source could not be
// listed (an empty list would pass for a file that holds none).
void show_open_failure(const Status& status);

// "读入失败！" with the engine's reason on a second line (show_failure); "已停止，没有保存任何文件。"
// instead when the user stopped the import in the busy window.
void show_import_failure(const Status& status);

// Replaces the list's entries with names, in order.
void show_names(QListWidget* list, const std::vector<std::string>& names);

}  // namespace tabulon::ui
