/*
 * Implements the fault-injecting FileSystem: each overridden operation counts the call, returns
 * failure with errno set when a planned fault or a read-only folder applies, and otherwise passes
 * through to the real FileSystem. Created files, and spools while a budget or kill point is set,
 * are wrapped as stdio cookie streams. Their writes draw on the owner's shared byte budget through
 * take(), which can shorten a write, refuse it with ENOSPC or raise SIGKILL.
 */
#include "common/failing_file_system.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace tabulon::testing_support {
namespace {

// A stream's cookie: it owns the real FILE, and owner must outlive the stream.
struct Budgeted {
    std::FILE* real;
    FailingFileSystem* owner;
};

ssize_t budgeted_read(void* cookie, char* buf, size_t size) {
    auto* b = static_cast<Budgeted*>(cookie);
    const size_t got = std::fread(buf, 1, size, b->real);
    // Returns -1 only when fread got nothing because of an error; 0 at end of file.
    return got == 0 && std::ferror(b->real) ? -1 : ssize_t(got);
}

// With budget 1000, 900 bytes written and 300 asked for: take lowers n to 100, those 100 bytes are
// written with errno ENOSPC, and the next write gets -1.
ssize_t budgeted_write(void* cookie, const char* buf, size_t size) {
    auto* b = static_cast<Budgeted*>(cookie);
    uint64_t n = size;
    if (!b->owner->take(n)) {
        errno = ENOSPC;
        return -1;
    }
    if (n < size) errno = ENOSPC;  // a short write: the disk is full now
    return ssize_t(std::fwrite(buf, 1, size_t(n), b->real));
}

// The cookie seek must return the new position through offset.
int budgeted_seek(void* cookie, off64_t* offset, int whence) {
    auto* b = static_cast<Budgeted*>(cookie);
    if (fseeko(b->real, *offset, whence) != 0) return -1;
    *offset = ftello(b->real);
    return 0;
}

int budgeted_close(void* cookie) {
    auto* b = static_cast<Budgeted*>(cookie);
    const int result = std::fclose(b->real);
    delete b;
    return result;
}

}  // namespace

const char* op_name(FileOp op) {
    switch (op) {
        case FileOp::create: return "create";
        case FileOp::spool: return "spool";
        case FileOp::rename: return "rename";
        case FileOp::link: return "link";
        case FileOp::remove: return "remove";
        case FileOp::make_folder: return "make_folder";
    }
    return "?";
}

void FailingFileSystem::fail(FileOp op, int nth, int error) { faults_[op] = Fault{nth, error, false}; }

void FailingFileSystem::fail_from(FileOp op, int nth, int error) { faults_[op] = Fault{nth, error, true}; }

int FailingFileSystem::calls(FileOp op) const {
    const auto it = calls_.find(op);
    return it == calls_.end() ? 0 : it->second;
}

// The kill check comes first and counts the bytes about to be written: with 19,000 written, a
// 1,500-byte write reaches the 20,000 mark and the process dies before any of it lands.
bool FailingFileSystem::take(uint64_t& n) {
    if (written_ + n >= kill_at_) ::raise(SIGKILL);
    if (written_ >= budget_) {
        filled_ = true;
        return false;
    }
    if (n > budget_ - written_) {
        n = budget_ - written_;
        filled_ = true;
    }
    written_ += n;
    return true;
}

void FailingFileSystem::read_only_folder(const std::string& folder) {
    // Stored normalized with a trailing slash, to match the parent path plus "/" in
    // in_read_only_folder; names in subfolders do not match.
    read_only_folders_.push_back(std::filesystem::path(folder + "/").lexically_normal().string());
}

bool FailingFileSystem::in_read_only_folder(const std::string& path) {
    const std::string folder = std::filesystem::path(path).lexically_normal().parent_path().string() + "/";
    for (const std::string& read_only : read_only_folders_)
        if (folder == read_only) {
            ++injected_;
            errno = EACCES;
            return true;
        }
    return false;
}

bool FailingFileSystem::faulted(FileOp op, const std::string& path) {
    // Every call is counted, faulted or not. For example, fail(op, 2) hits only call 2, while
    // fail_from(op, 2) hits calls 2, 3, and so on.
    const int call = ++calls_[op];
    const auto it = faults_.find(op);
    if (it == faults_.end()) return false;
    const Fault& f = it->second;
    if (f.nth != 0 && (f.onward ? call < f.nth : call != f.nth)) return false;
    ++injected_;
    if (f.error == ENOENT && !path.empty()) std::remove(path.c_str());  // really vanished
    errno = f.error;
    return true;
}

std::FILE* FailingFileSystem::budgeted(std::FILE* real, const char* mode) {
    if (!real) return nullptr;
    cookie_io_functions_t functions{budgeted_read, budgeted_write, budgeted_seek, budgeted_close};
    std::FILE* f = fopencookie(new Budgeted{real, this}, mode, functions);
    // When fopencookie fails, the real stream is closed and the caller gets nullptr.
    if (!f) std::fclose(real);
    return f;
}

std::FILE* FailingFileSystem::create_new(const std::string& path) {
    if (faulted(FileOp::create, std::string()) || in_read_only_folder(path)) return nullptr;
    return budgeted(FileSystem::create_new(path), "wb");
}

std::FILE* FailingFileSystem::temporary_file() {
    if (faulted(FileOp::spool, std::string())) return nullptr;
    // Spools stay unwrapped without a budget or kill point, so libzip gets a stream with a
    // descriptor.
    if (budget_ == UINT64_MAX && kill_at_ == UINT64_MAX) return FileSystem::temporary_file();
    return budgeted(FileSystem::temporary_file(), "w+b");
}

int FailingFileSystem::rename(const std::string& from, const std::string& to) {
    // The path given to faulted is from, so an ENOENT fault removes the file being renamed.
    if (faulted(FileOp::rename, from) || in_read_only_folder(from) || in_read_only_folder(to)) return -1;
    return FileSystem::rename(from, to);
}

int FailingFileSystem::link(const std::string& from, const std::string& to) {
    if (faulted(FileOp::link, from) || in_read_only_folder(to)) return -1;
    return FileSystem::link(from, to);
}

int FailingFileSystem::remove(const std::string& path) {
    if (faulted(FileOp::remove, std::string()) || in_read_only_folder(path)) return -1;
    return FileSystem::remove(path);
}

int FailingFileSystem::make_folder(const std::string& path) {
    if (faulted(FileOp::make_folder, std::string()) || in_read_only_folder(path)) return -1;
    return FileSystem::make_folder(path);
}

}  // namespace tabulon::testing_support
