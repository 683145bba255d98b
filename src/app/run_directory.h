#pragma once
// Where the work databases live: the executable's folder when the program may write there,
// otherwise the user's data folder (an installed program's folder is read-only).

#include <QString>

namespace tabulon::app {

// True when a file can be created and removed in folder.
bool folder_is_writable(const QString& folder);

// executable_folder when writable, otherwise the user's application data folder (created).
QString choose_run_directory(const QString& executable_folder);

}  // namespace tabulon::app
