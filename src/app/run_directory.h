#pragma once
// Where the work databases live: the executable's folder when the program may write there,
// otherwise the user's data folder (an installed program's folder is read-only). A running
// program holds a lock in its run directory, so a second copy started meanwhile can tell the
// first one's open work databases from files a crashed run left behind.

#include <QString>

namespace tabulon::app {

// True when a file can be created and removed in folder.
bool folder_is_writable(const QString& folder);

// executable_folder when writable, otherwise the user's application data folder, created
// readable by its owner only (other users of the machine never see the work files).
QString choose_run_directory(const QString& executable_folder);

// The name of the lock file a running program holds in its run directory.
inline constexpr const char* kRunLockName = ".tabulon-run.lock";

// What claim_run_directory found.
struct RunDirectoryClaim {
    QString folder;                // the run directory to use; empty when none could be locked
    bool other_copy_running = false;  // preferred was held by a running copy
};

// Locks preferred for the rest of the process's life. When another running process holds it,
// its work databases stay untouched and the first free folder of its own is taken instead:
// preferred/副本2, preferred/副本3, ... (created owner-only as needed). A folder whose lock is
// free belongs to no running copy: work files found there were left by a crashed run.
RunDirectoryClaim claim_run_directory(const QString& preferred);

// True while some process (this one included) holds folder's lock.
bool run_directory_in_use(const QString& folder);

}  // namespace tabulon::app
