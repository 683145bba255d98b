/*
 * Takes an exclusive flock on the folder's own descriptor. It retries without blocking until the
 * lock is had or 30 seconds pass. The destructor closes the descriptor, which lets the lock go.
 */
#include "exchange/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace tabulon::exchange {

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);   // closing lets the lock go
}

Status FolderLock::take(const std::filesystem::path& folder) {
    using namespace std::chrono;
    // An empty path locks the current folder.
    const std::string shown = folder.empty() ? "." : folder.string();
    fd_ = ::open(shown.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return Status::io_error("cannot lock the folder " + shown + ": " + std::strerror(errno));
    const auto give_up = steady_clock::now() + seconds(30);
    milliseconds pause(1);
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK (the lock is held elsewhere) and EINTR are retried; any other error ends the
        // wait at once.
        if (errno != EWOULDBLOCK && errno != EINTR)
            return Status::io_error("cannot lock the folder " + shown + ": " + std::strerror(errno));
        if (steady_clock::now() >= give_up)
            return Status::io_error("the folder " + shown + " stayed locked by another run");
        std::this_thread::sleep_for(pause);
        // The pause doubles from 1 ms and stops growing at 50 ms: 1, 2, 4, 8, 16, 32, 50, 50, and
        // so on.
        pause = std::min(pause * 2, milliseconds(50));
    }
    return Status::ok();
}

}  // namespace tabulon::exchange
