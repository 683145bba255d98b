#pragma once
// Process-wide set-up shared by the program and the tests that show its windows: the themed
// style, the interface font and the run directory.

#include <QString>

class QApplication;

namespace tabulon::app {

// Themed controls and the interface font (a CJK font at the size the page layouts are drawn for).
void apply_look(QApplication& app);

// Picks and sets the run directory for executable_folder; returns it.
QString set_up_run_directory(const QString& executable_folder);

}  // namespace tabulon::app
