#pragma once
// The file operations behind every write of the program: a new file made beside its target,
// moved or linked into place, removed; a folder made; a writer's temporary spool. They all go
// through one FileSystem so that a test can make any of them fail the way a full disk, a refused
// permission or a file vanishing under us would (tests/common/failing_file_system.h). Reading
// goes through ByteSource, and SQLite writes through its own VFS; neither passes here.
//
// Each call is one system call's worth of work; the bytes themselves are written with stdio on
// the FILE* handed out here, so the seam costs nothing per row.

#include <cstdio>
#include <string>
#include <system_error>

namespace tabulon {

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Creates path for writing; fails (null, errno set) when it exists.
    virtual std::FILE* create_new(const std::string& path);
    // An unnamed temporary file, gone when closed (null, errno set when it cannot be made).
    virtual std::FILE* temporary_file();
    // Each returns 0, or -1 with errno set, as the system call it stands for.
    virtual int rename(const std::string& from, const std::string& to);  // replaces `to`
    virtual int link(const std::string& from, const std::string& to);    // never replaces
    virtual int remove(const std::string& path);                         // a file or an empty folder
    virtual int make_folder(const std::string& path);
};

// The file system in use: the real one unless a test installed another.
FileSystem& file_system();

// Puts `replacement` in place for as long as it lives (tests only).
class ScopedFileSystem {
public:
    explicit ScopedFileSystem(FileSystem& replacement);
    ~ScopedFileSystem();
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

private:
    FileSystem* previous_;
};

// errno of the last failed call, as an error_code.
inline std::error_code last_file_error() { return std::error_code(errno, std::generic_category()); }

// Readers call this as they open a file as a source. A test installs an observer that checks
// the program never changes a source; in the program there is none and it costs one test.
using SourceObserver = void (*)(const std::string& path);
void set_source_observer(SourceObserver observer);
void opening_source(const std::string& path);

// Gives the file at replacement the permission bits and, where the system lets this process,
// the owner and group of the file at existing (through a link), so that a file replaced by a
// write keeps who may read it: a result the user made private stays private. 0 when existing is
// no file or all was kept; -1 with errno when the bits could not be set (the owner is kept only
// where allowed, and its failure is not one).
int keep_mode_and_owner(const std::string& existing, const std::string& replacement);

// Removes a folder and everything in it through file_system(); true when nothing is left.
bool remove_folder_tree(const std::string& folder);

}  // namespace tabulon
