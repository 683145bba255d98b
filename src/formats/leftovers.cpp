/*
 * Finds and removes the temporary files and folders that ended writers left beside their targets,
 * and takes the locks that tell a live writer from a dead one. leftover_owner reads the writer's
 * id out of a name; clean_leftovers then judges a folder by its lock file when it has one, else by
 * the id, and a file by both, before removing it through file_system(). FolderInUse keeps a
 * folder's lock file open and locked while the folder is in use.
 */
#include "formats/leftovers.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "formats/file_system.h"

namespace tabulon {
namespace {

constexpr std::string_view kMark = ".tabulon-";
constexpr std::string_view kStageMark = ".tabulon-save-";
constexpr std::string_view kTempEnd = ".tmp";

// Digits at text[from], followed by '-'; the number, or 0.
long pid_at(std::string_view text, size_t from) {
    long pid = 0;
    size_t i = from;
    // At most nine digits are read, so the number fits a long; a '-' must follow them, so "12a" or
    // digits ending the text give 0. For ".tabulon-4242-0.tmp" read from 9 the result is 4242.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && i - from < 9; ++i)
        pid = pid * 10 + (text[i] - '0');
    return i > from && i < text.size() && text[i] == '-' ? pid : 0;
}

// A killed process stays a zombie until its parent collects it; it writes nothing any more.
bool zombie(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t name_end = line.rfind(')');
    // The process name in the stat line is in parentheses and may itself hold ')' or spaces, so
    // the state letter is taken after the last ')'.
    return name_end != std::string::npos && line.compare(name_end, 3, ") Z") == 0;
}

bool process_runs(long pid) {
    // Our own id always counts as running, so this process never judges a file of its own dead by
    // its id.
    if (pid == long(::getpid())) return true;
    // EPERM means the process exists but belongs to another user.
    return (::kill(pid_t(pid), 0) == 0 || errno == EPERM) && !zombie(pid);
}

// True when nobody holds the lock of path (a lock file or a file being written): its writer has
// ended. False too when path cannot be opened (gone, or not ours to open).
bool lock_is_free(const std::string& path) {
    // Read-write where allowed: a file system that lends flock from record locks (NFS) grants
    // an exclusive lock only on a file open for writing.
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // Closing the fresh descriptor drops the lock again at once; only whether it could be taken
    // matters.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

bool has_lock_file(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::exists(folder / kFolderLockName, ec);
}

bool folder_is_dead(const std::filesystem::path& folder, long owner) {
    // With a lock file the id is ignored, so an unrelated process that reuses the id does not keep
    // the folder.
    if (has_lock_file(folder)) return lock_is_free((folder / kFolderLockName).string());
    return !process_runs(owner);
}

bool file_is_dead(const std::filesystem::path& file, long owner) {
    // Both must hold: a file on a system without locks always looks unlocked, so its id must be
    // gone too.
    return !process_runs(owner) && lock_is_free(file.string());
}

bool is_real_folder(const std::filesystem::directory_entry& entry) {
    std::error_code ec;
    return entry.is_directory(ec) && !entry.is_symlink(ec);
}

bool remove_entry(const std::filesystem::directory_entry& entry) {
    return is_real_folder(entry) ? remove_folder_tree(entry.path().string())
                                 : file_system().remove(entry.path().string()) == 0;
}

}  // namespace

const char* const kFolderLockName = ".tabulon-lock";

FolderInUse::~FolderInUse() { release(); }

void FolderInUse::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool FolderInUse::mark(const std::string& folder) {
    release();
    const std::string lock = folder + "/" + kFolderLockName;
    const std::string making = lock + "-" + std::to_string(::getpid());
    // O_EXCL makes mark fail when a file of this name is already there, instead of reusing it.
    fd_ = ::open(making.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    // The half-made file is unlinked because nothing else would remove it: leftover_owner gives
    // its name 0.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 || ::rename(making.c_str(), lock.c_str()) != 0) {
        ::unlink(making.c_str());
        release();
        return false;
    }
    return true;
}

void lock_file_being_written(int fd) {
    if (fd >= 0) static_cast<void>(::flock(fd, LOCK_EX | LOCK_NB));
}

std::string temporary_name_beside(const std::string& path, const std::string& tag, int attempt) {
    return path + std::string(kMark) + std::to_string(::getpid()) + "-" + tag +
           std::to_string(attempt) + std::string(kTempEnd);
}

long leftover_owner(const std::string& file_name) {
    const std::string_view name(file_name);
    // Stage folders carry the id straight after the mark: ".tabulon-save-4242-17" gives 4242.
    if (name.substr(0, kStageMark.size()) == kStageMark) return pid_at(name, kStageMark.size());
    if (name.size() <= kTempEnd.size() || name.substr(name.size() - kTempEnd.size()) != kTempEnd)
        return 0;
    // The last mark is taken, so a target whose own name holds ".tabulon-" still yields the id
    // that temporary_name_beside added.
    const size_t mark = name.rfind(kMark);
    return mark == std::string_view::npos ? 0 : pid_at(name, mark + kMark.size());
}

int clean_leftovers(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const long owner = leftover_owner(entry.path().filename().string());
        if (owner <= 0) continue;
        const bool dead = is_real_folder(entry) ? folder_is_dead(entry.path(), owner)
                                                : file_is_dead(entry.path(), owner);
        if (dead && remove_entry(entry)) ++removed;
    }
    return removed;
}

int clean_unlocked_folders(const std::string& parent, const std::string& prefix) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(parent, ec)) {
        if (entry.path().filename().string().rfind(prefix, 0) != 0 || !is_real_folder(entry)) continue;
        // A folder without a lock file, or whose lock is held or cannot be opened, is kept.
        if (!has_lock_file(entry.path()) || !lock_is_free((entry.path() / kFolderLockName).string())) continue;
        if (remove_folder_tree(entry.path().string())) ++removed;
    }
    return removed;
}

}  // namespace tabulon
