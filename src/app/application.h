#pragma once
// Process-wide set-up shared by the program and the tests that show its windows: the themed
// style, the interface font, Qt's own words in Chinese and the run directory.

#include <QString>

class QApplication;
class QCoreApplication;

namespace tabulon::app {

// Themed controls and the interface font (a CJK font at the size the page layouts are drawn for).
void apply_look(QApplication& app);

// Qt's own words (the file dialogs, the message boxes' buttons, the text boxes' context menu) in
// Chinese, as the program's own texts are: Qt's translation for the user's locale when that is a
// Chinese one, the zh_CN one otherwise. Read from folder, Qt's translations folder when empty.
// false when none was found there: Qt then speaks English and the program goes on.
bool install_qt_translation(QCoreApplication& app, const QString& folder = QString());

// Picks and sets the run directory for executable_folder; returns it.
QString set_up_run_directory(const QString& executable_folder);

// The program's start: picks the run directory for executable_folder and locks it for the life
// of the process. When another copy is running there, says so in a message box and takes a folder
// of its own beside the other copy's (its work databases stay untouched). false, after a message
// box, when no run directory could be had: the program then stops.
bool take_run_directory(const QString& executable_folder);

}  // namespace tabulon::app
