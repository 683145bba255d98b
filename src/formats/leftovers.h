#pragma once
// The temporary files and folders a write makes beside its target carry the writing process's
// id in their names ("out.csv.tabulon-4242-0.tmp", ".tabulon-save-4242-17"), and are locked
// (flock) by it while it writes: a folder through the lock file inside it, a file itself. A
// later run removes those whose lock nobody holds. The lock, not the id, says whether a writer
// is alive: a run in another process-id namespace (a container, or another machine writing to a
// shared folder) has an id that means nothing here, but its locks are seen everywhere.

#include <string>

namespace tabulon {

// path + ".tabulon-<this process>-<tag><attempt>.tmp".
std::string temporary_name_beside(const std::string& path, const std::string& tag, int attempt);

// The process id a leftover's name carries; 0 when the name is not one of ours.
long leftover_owner(const std::string& file_name);

// Removes from folder (not below it) every leftover whose writer has ended; a leftover that
// cannot be removed is left for the next time. Returns how many were removed.
//   a folder with a lock file: when no one holds that lock
//   a folder without one (made before folders were locked): when no process of its id runs here
//   a file: when no one holds its lock and no process of its id runs here
int clean_leftovers(const std::string& folder);

// Removes from parent every folder whose name starts with prefix and whose lock file nobody
// holds (a run directory of a run that ended without removing it). A folder without a lock file
// is not known to be ours and is kept. Returns how many were removed.
int clean_unlocked_folders(const std::string& parent, const std::string& prefix);

// The lock that marks a folder as in use, held from mark() until destruction. mark() makes the
// lock file under another name and renames it into place once locked, so another run never
// finds the lock file unheld while its folder is alive.
class FolderInUse {
public:
    FolderInUse() = default;
    ~FolderInUse();
    FolderInUse(const FolderInUse&) = delete;
    FolderInUse& operator=(const FolderInUse&) = delete;
    bool mark(const std::string& folder);  // false: the lock could not be made or taken
    void release();

private:
    int fd_ = -1;
};

// Locks a file this process is writing, through its open descriptor (for as long as it stays
// open); a file system without locks leaves it unlocked, judged by its id alone.
void lock_file_being_written(int fd);

// The name of a folder's lock file; the files a stage moves into place leave it behind.
extern const char* const kFolderLockName;

}  // namespace tabulon
