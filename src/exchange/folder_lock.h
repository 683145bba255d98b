#pragma once
// An exclusive lock on a folder, held while a file in it is read, changed and put back, so that
// runs working in one folder at once (several comparisons started by a script) take turns
// instead of each writing back what it read before the others wrote. The lock is the system's
// flock on the folder itself: nothing is created, a read-only folder can be locked too, and a
// killed run's lock goes with its process.

#include <filesystem>

#include "formats/status.h"

namespace tabulon::exchange {

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Waits up to half a minute for the lock (a run holds it for a few milliseconds; one that
    // hangs must not hang every later run); io_error naming the folder when it is not had.
    Status take(const std::filesystem::path& folder);

private:
    int fd_ = -1;
};

}  // namespace tabulon::exchange
