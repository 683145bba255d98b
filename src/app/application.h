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

// The program's start: picks the run directory for executable_folder and locks it for the life
// of the process. When another copy is running there, says so in a message box and takes a folder
// of its own beside the other copy's (its work databases stay untouched). false, after a message
// box, when no run directory could be had: the program then stops.
bool take_run_directory(const QString& executable_folder);

}  // namespace tabulon::app
