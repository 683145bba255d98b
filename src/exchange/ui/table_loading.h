#pragma once
// The pieces a page's open and import buttons share with the others: what the user is told when
// a source cannot be listed or an import fails, filling a sheet combo from a source's listing and a
// column list from the work database, and naming the file a table came from.

#include <QString>
#include <string>
#include <vector>

#include "formats/status.h"

class QComboBox;
class QLabel;
class QListWidget;

namespace tabulon::ui {

// "打开失败！" with the reason on a second line (show_failure): the sheets or tables of a source could not be
// listed (an empty list would pass for a file that holds none).
void show_open_failure(const Status& status);

// "读入失败！" with the engine's reason on a second line (show_failure); "已停止，没有保存任何文件。"
// instead when the user stopped the import in the busy window.
void show_import_failure(const Status& status);

// Replaces the combo's items with the sheets or tables of a source, in order, the first one
// chosen: the status texts promise that reading without a choice reads it. No names, no choice.
void show_sheets(QComboBox* combo, const std::vector<std::string>& names);

// Replaces the list's entries with names, in order.
void show_names(QListWidget* list, const std::vector<std::string>& names);

// Tells in label which file a table was read from: the file's name (shortened in the middle when
// the label is too narrow), the full path as its tool tip. An empty path clears both.
void show_source_file(QLabel* label, const QString& path);

}  // namespace tabulon::ui
