#pragma once
// Where a codec's reader gets its bytes: a file or a block of memory, read at any offset.
// Readers take a ByteSource so tests can feed memory (truncated copies, damaged headers) without
// files; opening a path is a one-line wrapper.

#include <cstdint>
#include <memory>
#include <cstdio>
#include <string>
#include <string_view>

#include "formats/status.h"

namespace tabulon {

// A stdio file closed when it goes out of scope (temporary spools, files being read).
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The name used in messages: the file name (without folder) or a label for memory.
    virtual const std::string& name() const = 0;
    virtual uint64_t size() const = 0;
    // Reads up to n bytes at offset into out (replacing its content); fewer at the end.
    virtual Status read(uint64_t offset, size_t n, std::string& out) = 0;
};

// Bytes held in memory; name is used in messages.
std::unique_ptr<ByteSource> memory_source(std::string bytes, std::string name);
// Opens a file for reading; not_found or io_error naming the file when it cannot be opened, and
// a refusal for anything but a regular file (see check_regular_file).
Status open_file_source(const std::string& path, std::unique_ptr<ByteSource>& out);
// The same, without telling the source observer (file_system.h) that path is a source: for the
// Access and Excel readers, which also open a target to add a table to it; their drivers tell
// the observer when they open a file as a source.
Status open_file_bytes(const std::string& path, std::unique_ptr<ByteSource>& out);

// Every source file passes here before a reader or a library opens it: a folder, a pipe, a
// socket or a device is refused, because opening a pipe blocks until someone writes to it and a
// device such as /dev/zero never ends. not_found when nothing is there.
Status check_regular_file(const std::string& path);

// Reads a whole (small) source into out, refusing one larger than max_bytes.
Status read_all(ByteSource& source, std::string& out, uint64_t max_bytes = 64u << 20);

}  // namespace tabulon

namespace tabulon {

// Where a writer puts its bytes.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual Status write(std::string_view bytes) = 0;
};

// Collects bytes in memory (tests compare them with expected bytes).
class StringSink : public ByteSink {
public:
    Status write(std::string_view bytes) override { bytes_.append(bytes); return Status::ok(); }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// A new file written beside its final name and moved there only when complete, so a failed
// write leaves nothing half-written. create() refuses a path that already exists
// (already_exists); commit() refuses too if one appeared meanwhile (it never replaces a file
// unless replace_existing; a file it replaces leaves it its permissions and, where allowed, its
// owner). An AtomicFile destroyed without commit removes its temporary file.
class AtomicFile : public ByteSink {
public:
    AtomicFile() = default;
    ~AtomicFile() override;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    Status create(const std::string& path, bool replace_existing = false);
    Status write(std::string_view bytes) override;
    // Rewrites bytes already written (a header fixed up at the end).
    Status write_at(uint64_t offset, std::string_view bytes);
    Status commit();
    void abort();
    const std::string& path() const { return path_; }
    // The open temporary file, for writers that write through stdio; null when not open.
    std::FILE* stream() const { return file_; }

private:
    std::string path_, temp_path_;
    std::FILE* file_ = nullptr;
    bool replace_ = false;
};

// Writes bytes as the whole content of path: beside it first, then moved over whatever is there,
// so a failed write leaves path as it was.
Status write_whole_file(const std::string& path, std::string_view bytes);
// The same for a file that must be new: refused (already_exists) when path exists, never replaced.
Status write_new_file(const std::string& path, std::string_view bytes);

}  // namespace tabulon
