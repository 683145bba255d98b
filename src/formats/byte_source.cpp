/*
 * Gives codec readers bytes from memory or from a regular file, and writes files under a temporary
 * name that is moved over the target only once complete. A file is checked twice before it is
 * read, once by path and once on the opened descriptor, so a pipe or device never reaches a
 * reader. An AtomicFile is used in this order: create, any number of write and write_at calls,
 * then commit or abort. Its temporary name is listed for removal on a signal while the file
 * exists, and unlisted when the file is moved or removed.
 */
#include "formats/byte_source.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/file_system.h"
#include "formats/leftovers.h"
#include "formats/removal_on_signal.h"

namespace tabulon {
namespace {

class MemorySource : public ByteSource {
public:
    MemorySource(std::string bytes, std::string name)
        : bytes_(std::move(bytes)), name_(std::move(name)) {}
    const std::string& name() const override { return name_; }
    uint64_t size() const override { return bytes_.size(); }
    Status read(uint64_t offset, size_t n, std::string& out) override {
        // An offset at or past the end gives an empty result, not an error. Below it, assign
        // copies at most the bytes that remain, so an n reaching past the end is cut short.
        if (offset >= bytes_.size()) { out.clear(); return Status::ok(); }
        out.assign(bytes_, size_t(offset), n);
        return Status::ok();
    }

private:
    std::string bytes_;
    std::string name_;
};

class FileSource : public ByteSource {
public:
    FileSource(std::FILE* f, uint64_t size, std::string name)
        : file_(f), size_(size), name_(std::move(name)) {}
    const std::string& name() const override { return name_; }
    uint64_t size() const override { return size_; }
    Status read(uint64_t offset, size_t n, std::string& out) override {
        out.clear();
        if (offset >= size_) return Status::ok();
        // The size is the one seen at open, so a file that has grown since is read only up to that
        // size.
        if (n > size_ - offset) n = size_t(size_ - offset);
        // A read that continues where the last one ended skips the seek: reading 512 bytes at
        // offset 0 leaves position_ at 512, so a read at 512 needs no seek.
        if (offset != position_ && fseeko(file_.get(), off_t(offset), SEEK_SET) != 0)
            return Status::io_error(name_ + ": cannot seek: " + std::strerror(errno));
        out.resize(n);
        size_t got = std::fread(out.data(), 1, n, file_.get());
        // A short read with no stream error, as from a file shrunk since it was opened, is not a
        // failure; out simply holds fewer bytes.
        out.resize(got);
        position_ = offset + got;
        if (got < n && std::ferror(file_.get()))
            return Status::io_error(name_ + ": read failed: " + std::strerror(errno));
        return Status::ok();
    }

private:
    UniqueFile file_;
    uint64_t size_;
    std::string name_;
    uint64_t position_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> memory_source(std::string bytes, std::string name) {
    return std::make_unique<MemorySource>(std::move(bytes), std::move(name));
}

namespace {

std::string file_name(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Why a file of this mode is refused as a source; empty for a regular file.
std::string not_regular_reason(mode_t mode) {
    // The mode comes from stat or fstat. A mode of zero, as left when fstat fails, gives the
    // generic refusal.
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    return "is not a regular file";
}

}  // namespace

Status check_regular_file(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes and a link to a folder is
    // refused.
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Status::not_found(file_name(path) + ": file not found");
        return Status::io_error(file_name(path) + ": cannot open: " + std::strerror(errno));
    }
    const std::string reason = not_regular_reason(info.st_mode);
    if (!reason.empty()) return Status::invalid_argument(file_name(path) + " " + reason);
    return Status::ok();
}

Status open_file_source(const std::string& path, std::unique_ptr<ByteSource>& out) {
    opening_source(path);
    return open_file_bytes(path, out);
}

Status open_file_bytes(const std::string& path, std::unique_ptr<ByteSource>& out) {
    const std::string name = file_name(path);
    TABULON_RETURN_IF_ERROR(check_regular_file(path));
    // Opened without blocking and checked again on the descriptor: a file replaced by a pipe
    // between the check and the open must not hang the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Status::not_found(name + ": file not found");
        return Status::io_error(name + ": cannot open: " + std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Status::invalid_argument(name + " " + not_regular_reason(info.st_mode));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here on the FILE owns the descriptor; only a failed fdopen leaves the descriptor to be
    // closed by hand.
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return Status::io_error(name + ": cannot open: " + std::strerror(errno));
    }
    out = std::make_unique<FileSource>(f, uint64_t(info.st_size), name);
    return Status::ok();
}

Status read_all(ByteSource& source, std::string& out, uint64_t max_bytes) {
    // With the default limit of 64 << 20, a source of 67,108,864 bytes is read and one a single
    // byte larger is refused.
    if (source.size() > max_bytes)
        return Status::limit_exceeded(source.name() + ": file too large (" +
                                      std::to_string(source.size()) + " bytes)");
    return source.read(0, size_t(source.size()), out);
}

}  // namespace tabulon

namespace tabulon {

AtomicFile::~AtomicFile() { abort(); }

Status AtomicFile::create(const std::string& path, bool replace_existing) {
    namespace fs = std::filesystem;
    // Any file left open by an earlier create is dropped first, so one object can be reused for
    // another path.
    abort();
    const std::string name = fs::path(path).filename().string();
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link at path counts as an existing
    // file.
    if (!replace_existing && fs::exists(fs::symlink_status(path, ec)))
        return Status::already_exists(name + ": a file of that name already exists");
    path_ = path;
    replace_ = replace_existing;
    // What a killed earlier write left beside its target goes first: nothing else removes it.
    const std::string folder = fs::path(path).parent_path().string();
    clean_leftovers(folder.empty() ? "." : folder);
    // Each attempt tries a new name. Only a name already taken (EEXIST) moves on to the next; any
    // other error stops at once, and at most 100 names are tried.
    for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
        temp_path_ = temporary_name_beside(path, "", attempt);
        // Listed before it exists: a signal never finds it made but unlisted.
        list_for_removal(temp_path_);
        file_ = file_system().create_new(temp_path_);
        if (!file_) {
            // unlist_for_removal may change errno, and both the check below and the error message
            // depend on its value.
            const int why = errno;
            unlist_for_removal(temp_path_);
            errno = why;
        }
        if (!file_ && errno != EEXIST) break;
    }
    if (file_) lock_file_being_written(fileno(file_));
    if (!file_) {
        const std::string why = std::strerror(errno);
        // Cleared so that a later abort does not remove a name this object never created.
        temp_path_.clear();
        return Status::io_error(name + ": cannot create the file: " + why);
    }
    return Status::ok();
}

Status AtomicFile::write(std::string_view bytes) {
    if (!file_) return Status::io_error(path_ + ": not open for writing");
    // Empty bytes are not passed to fwrite and succeed at once.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        return Status::io_error(std::filesystem::path(path_).filename().string() +
                                ": write failed: " + std::strerror(errno));
    return Status::ok();
}

Status AtomicFile::write_at(uint64_t offset, std::string_view bytes) {
    if (!file_) return Status::io_error(path_ + ": not open for writing");
    // A seek first writes out what stdio holds: a full disk may show here, not in write().
    const off_t end = ftello(file_);
    if (end < 0 || fseeko(file_, off_t(offset), SEEK_SET) != 0)
        return Status::io_error(std::filesystem::path(path_).filename().string() +
                                ": write failed: " + std::strerror(errno));
    TABULON_RETURN_IF_ERROR(write(bytes));
    if (fseeko(file_, end, SEEK_SET) != 0)
        return Status::io_error(std::filesystem::path(path_).filename().string() +
                                ": write failed: " + std::strerror(errno));
    return Status::ok();
}

Status AtomicFile::commit() {
    const std::string name = std::filesystem::path(path_).filename().string();
    if (!file_) return Status::io_error(name + ": not open for writing");
    // An earlier failure that stdio only remembered (a flush inside a seek) counts too.
    const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
    // The file is closed even when the flush failed. file_ is cleared before abort so that abort
    // does not close it a second time.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed) {
        abort();
        return Status::io_error(name + ": write failed (disk full?)");
    }
    if (replace_) {
        // Done before the rename, so the target never appears with the temporary file's
        // permissions.
        if (keep_mode_and_owner(path_, temp_path_) != 0) {
            const std::string why = std::strerror(errno);
            abort();
            return Status::io_error(name + ": cannot keep the permissions of the file it replaces: " + why);
        }
        // rename replaces path_ in one step, so a reader sees either the old file or the new one.
        if (file_system().rename(temp_path_, path_) != 0) {
            const std::string why = std::strerror(errno);
            abort();
            return Status::io_error(name + ": cannot move the file into place: " + why);
        }
    } else if (file_system().link(temp_path_, path_) != 0) {
        // link() never replaces: a file that appeared meanwhile is refused, not overwritten.
        int err = errno;
        // Some file systems have no hard links: check, then move.
        if ((err == EPERM || err == ENOTSUP || err == EXDEV) &&
            !std::filesystem::exists(path_)) {
            err = file_system().rename(temp_path_, path_) == 0 ? 0 : errno;
            // After a successful rename the content sits under path_ and the temporary name is
            // already gone, so it is only unlisted and cleared, not removed.
            if (err == 0) {
                unlist_for_removal(temp_path_);
                temp_path_.clear();
                return Status::ok();
            }
        }
        abort();
        // EEXIST means a file appeared at path_ between create and commit.
        if (err == EEXIST)
            return Status::already_exists(name + ": a file of that name already exists");
        return Status::io_error(name + ": cannot move the file into place: " +
                                std::strerror(err));
    }
    abort();   // removes the temporary name (the content stays under path_)
    return Status::ok();
}

void AtomicFile::abort() {
    if (file_) { std::fclose(file_); file_ = nullptr; }
    if (!temp_path_.empty()) {
        // A temporary file that cannot be removed now is removed by a later run (leftovers.h).
        file_system().remove(temp_path_);
        unlist_for_removal(temp_path_);
        temp_path_.clear();
    }
}

Status write_whole_file(const std::string& path, std::string_view bytes) {
    // Any early return destroys file before commit, and the destructor's abort removes the
    // temporary name.
    AtomicFile file;
    TABULON_RETURN_IF_ERROR(file.create(path, /*replace_existing=*/true));
    TABULON_RETURN_IF_ERROR(file.write(bytes));
    return file.commit();
}

Status write_new_file(const std::string& path, std::string_view bytes) {
    AtomicFile file;
    // create without replace_existing refuses an existing path, and commit also refuses one that
    // appears before it finishes.
    TABULON_RETURN_IF_ERROR(file.create(path));
    TABULON_RETURN_IF_ERROR(file.write(bytes));
    return file.commit();
}

}  // namespace tabulon
