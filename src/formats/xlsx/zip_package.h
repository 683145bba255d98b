#pragma once
// The zip container of an Excel 2007 package, read with libzip from a file or from memory.
// Parts are found by name without regard to letter case (part names in a package are
// case-insensitive) and read as a stream of chunks, so no part needs to fit in memory.

#include <cstdint>
#include <memory>
#include <string>

#include "formats/status.h"

struct zip;
struct zip_file;

namespace tabulon::xlsx {

class ZipPackage;

// One part being read. Refuses a part that inflates far beyond its compressed size (a zip
// bomb) or beyond what it declares.
class PartStream {
public:
    ~PartStream();
    PartStream(const PartStream&) = delete;  // owns the open zip_file, closed once
    PartStream& operator=(const PartStream&) = delete;
    // Fills up to `capacity` bytes; `got` 0 means the end of the part.
    Status read(char* buffer, size_t capacity, size_t& got);
    const std::string& part() const { return part_; }

private:
    friend class ZipPackage;
    PartStream(const ZipPackage& package, zip_file* file, std::string part, uint64_t size)
        : package_(package), file_(file), part_(std::move(part)), declared_size_(size) {}
    const ZipPackage& package_;
    zip_file* file_;
    std::string part_;
    uint64_t declared_size_;
    uint64_t delivered_ = 0;
};

class ZipPackage {
public:
    // `name` is what messages call the package (the file's path).
    static Status open_file(const std::string& path, std::unique_ptr<ZipPackage>& out);
    static Status open_memory(std::string bytes, const std::string& name,
                              std::unique_ptr<ZipPackage>& out);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    bool has_part(const std::string& part) const;
    Status open_part(const std::string& part, std::unique_ptr<PartStream>& out) const;
    const std::string& name() const { return name_; }

private:
    ZipPackage(zip* archive, std::string name, std::string bytes)
        : archive_(archive), name_(std::move(name)), bytes_(std::move(bytes)) {}
    zip* archive_;
    std::string name_;
    std::string bytes_;  // the archive's bytes when opened from memory
};

}  // namespace tabulon::xlsx
