#pragma once
// Files handed to the program from the desktop: one dropped on a page's open button, or the file
// the program was started with. Either is taken exactly as if the user had chosen it in the
// button's open dialog, so the page's usual steps after opening run (listing sheets, importing).

#include <QString>

class QPushButton;

namespace tabulon::ui {

class CommonDialog;

// Clicks open_button with dialog answering path, as if the user had picked path there. A button
// that is not enabled yet (the page's order of steps) does nothing, as for a mouse click.
void open_as_chosen(QPushButton* open_button, CommonDialog* dialog, const QString& path);

// Lets one local file dropped on open_button be opened through open_as_chosen.
void accept_file_drops(QPushButton* open_button, CommonDialog* dialog);

}  // namespace tabulon::ui
