/*
 * Holds the one FileSystem every write goes through, as a function-local pointer that starts at a
 * default FileSystem whose methods call stdio and POSIX directly. ScopedFileSystem swaps that
 * pointer and puts the previous one back when it ends, so nested replacements unwind in reverse
 * order. The file also keeps the optional source observer and copies mode and owner onto a file
 * that replaces another.
 */
#include "formats/file_system.h"

#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

namespace tabulon {
namespace {

// Returns a reference so ScopedFileSystem can reassign the pointer; as a function-local static it
// is set up on first call, whatever the order of other statics.
FileSystem*& current() {
    static FileSystem real;
    static FileSystem* in_use = &real;
    return in_use;
}

SourceObserver& source_observer() {
    static SourceObserver observer = nullptr;
    return observer;
}

}  // namespace

void set_source_observer(SourceObserver observer) { source_observer() = observer; }

void opening_source(const std::string& path) {
    if (source_observer()) source_observer()(path);
}

// The x in the mode makes fopen fail when path already exists, instead of truncating it.
std::FILE* FileSystem::create_new(const std::string& path) { return std::fopen(path.c_str(), "wbx"); }

std::FILE* FileSystem::temporary_file() { return std::tmpfile(); }

int FileSystem::rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str());
}

int FileSystem::link(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str());
}

int FileSystem::remove(const std::string& path) { return std::remove(path.c_str()); }

int FileSystem::make_folder(const std::string& path) { return ::mkdir(path.c_str(), 0777); }


FileSystem& file_system() { return *current(); }

ScopedFileSystem::ScopedFileSystem(FileSystem& replacement) : previous_(current()) {
    current() = &replacement;
}

ScopedFileSystem::~ScopedFileSystem() { current() = previous_; }

int keep_mode_and_owner(const std::string& existing, const std::string& replacement) {
    struct stat old {};
    // A missing existing path, or one that is no regular file, leaves nothing to copy and counts
    // as success.
    if (::stat(existing.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return 0;
    struct stat now {};
    if (::stat(replacement.c_str(), &now) != 0) return -1;
    // Only root may give a file away; anyone may give it a group of their own.
    const bool other_owner = now.st_uid != old.st_uid || now.st_gid != old.st_gid;
    if (other_owner && ::chown(replacement.c_str(), old.st_uid, old.st_gid) != 0 &&
        ::chown(replacement.c_str(), uid_t(-1), old.st_gid) != 0) {
        // Neither is allowed: the file stays ours, with the old file's permission bits.
    }
    // After chown, which clears the set-id bits.
    return ::chmod(replacement.c_str(), old.st_mode & 07777);
}

bool remove_folder_tree(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        std::error_code kind_error;
        // A symlink to a folder goes to remove, which deletes the link itself rather than
        // descending into its target.
        if (entry.is_directory(kind_error) && !entry.is_symlink(kind_error))
            remove_folder_tree(entry.path().string());
        else
            file_system().remove(entry.path().string());
    }
    // A folder already gone counts as removed.
    return file_system().remove(folder) == 0 || errno == ENOENT;
}

}  // namespace tabulon
