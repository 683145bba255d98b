#pragma once
// A FileSystem (formats/file_system.h) for tests that makes chosen operations fail the way the
// real world does: the Nth call of one kind refused with an errno (EACCES for a refused
// permission, ENOENT for a file that vanished: the file is really removed first, ENOSPC), or a
// disk that fills up after so many bytes written in all (every file made through it, spools
// too, stops taking bytes with ENOSPC, as stdio sees a full disk). Everything else is done for
// real. The budgeted files are stdio cookie streams without a descriptor: a spool handed to
// libzip (the .xlsx writer) then cannot be stored, so spools are only budgeted while a disk
// budget is set.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "formats/file_system.h"

namespace tabulon::testing_support {

enum class FileOp { create, spool, rename, link, remove, make_folder };

const char* op_name(FileOp op);

class FailingFileSystem : public FileSystem {
public:
    // The nth call (1-based) of op fails with error; nth 0: every call.
    void fail(FileOp op, int nth, int error);
    // Every call of op from the nth on fails with error.
    void fail_from(FileOp op, int nth, int error);
    // Every call that would make, move, link or remove a name directly inside folder fails
    // with EACCES, as the system answers for a folder without write permission (root aside,
    // whom no mode stops: this is how a test running as root gets a read-only folder).
    void read_only_folder(const std::string& folder);
    // Writes beyond this many bytes in all fail with ENOSPC.
    void disk_full_after(uint64_t bytes) { budget_ = bytes; }
    // The process kills itself (SIGKILL) once this many bytes are written in all: a run killed
    // mid-way, at a point a test chooses (use it in a forked child).
    void killed_after(uint64_t bytes) { kill_at_ = bytes; }
    int calls(FileOp op) const;
    // True once a write found the disk full.
    bool disk_filled() const { return filled_; }
    // How many calls failed on purpose (a fault that was never reached is a test's mistake).
    int injected() const { return injected_; }

    std::FILE* create_new(const std::string& path) override;
    std::FILE* temporary_file() override;
    int rename(const std::string& from, const std::string& to) override;
    int link(const std::string& from, const std::string& to) override;
    int remove(const std::string& path) override;
    int make_folder(const std::string& path) override;

    // The byte budget's bookkeeping, used by the streams it hands out.
    bool take(uint64_t& n);

private:
    bool faulted(FileOp op, const std::string& path);
    bool in_read_only_folder(const std::string& path);
    std::FILE* budgeted(std::FILE* real, const char* mode);

    struct Fault {
        int nth = 0;
        int error = 0;
        bool onward = false;
    };
    std::map<FileOp, Fault> faults_;
    std::map<FileOp, int> calls_;
    std::vector<std::string> read_only_folders_;
    int injected_ = 0;
    uint64_t budget_ = UINT64_MAX;
    uint64_t kill_at_ = UINT64_MAX;
    uint64_t written_ = 0;
    bool filled_ = false;
};

}  // namespace tabulon::testing_support
