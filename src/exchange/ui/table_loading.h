#pragma once
// The pieces a page's import button shares with the others: what the user is told when an import
// fails, and filling a column list from the work database.

#include <QString>
#include <string>
#include <vector>

#include "formats/status.h"

class QListWidget;

namespace tabulon::ui {

// "读入失败！" with the engine's reason on a second line.
void show_import_failure(const Status& status);

// Replaces the list's entries with names, in order.
void show_names(QListWidget* list, const std::vector<std::string>& names);

}  // namespace tabulon::ui
