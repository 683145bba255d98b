/*
 * Opens an Excel 2007 package's zip archive from a path or from bytes in memory and hands out its
 * parts as PartStreams. open_part finds a part without regard to case and checks the sizes the
 * archive declares against fixed bounds before anything is inflated. Each stream then counts bytes
 * as they arrive and refuses more than were declared. A stream refers back to its ZipPackage for
 * messages, so the package must outlive its streams.
 */
#include "formats/xlsx/zip_package.h"

#include <zip.h>

#include "formats/byte_source.h"

namespace tabulon::xlsx {
namespace {

// No part of a worksheet package comes near these; a part beyond them is refused rather than
// read for minutes.
constexpr uint64_t kMaxPartBytes = uint64_t(4) << 30;
// Only parts larger than kBombMinimumBytes are held to this ratio of inflated to compressed size.
constexpr uint64_t kBombRatio = 1000;                 // deflate itself stops near 1032:1
constexpr uint64_t kBombMinimumBytes = uint64_t(64) << 20;

std::string zip_message(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Called once the file is known to be there: libzip also answers "no such file" for an archive
// whose entry declares a size of 0xFFFFFFFF (the mark of a ZIP64 record) and has no such record.
Status open_error(const std::string& name, int code) {
    // The caller has already found the file, so this code here means an entry with a broken size
    // field.
    if (code == ZIP_ER_NOENT)
        return Status::corrupt("workbook " + name +
                               " is damaged: an entry of its zip archive declares sizes it does not have");
    if (code == ZIP_ER_OPEN || code == ZIP_ER_READ)
        return Status::io_error("cannot read workbook " + name + ": " + zip_message(code));
    return Status::corrupt("workbook " + name +
                           " is not a readable Excel 2007 package (zip archive): " +
                           zip_message(code));
}

}  // namespace

PartStream::~PartStream() {
    if (file_) zip_fclose(file_);
}

Status PartStream::read(char* buffer, size_t capacity, size_t& got) {
    // got stays 0 on every failure, so no data is reported with an error.
    got = 0;
    const zip_int64_t n = zip_fread(file_, buffer, capacity);
    if (n < 0) {
        return Status::corrupt("part " + part_ + " of workbook " + package_.name() +
                               " is damaged: " + zip_file_strerror(file_));
    }
    delivered_ += uint64_t(n);
    // This is checked on every chunk, so a part whose entry understates its size is stopped by the
    // first chunk that carries it past that size.
    if (delivered_ > declared_size_ || delivered_ > kMaxPartBytes) {
        return Status::corrupt("part " + part_ + " of workbook " + package_.name() +
                               " is larger than its entry in the archive says");
    }
    got = size_t(n);
    return Status::ok();
}

Status ZipPackage::open_file(const std::string& path, std::unique_ptr<ZipPackage>& out) {
    const Status regular = check_regular_file(path);
    if (regular.code() == Status::Code::not_found)
        return Status::not_found("workbook " + path + " does not exist");
    // Any other failure of the check is reported as a bad argument, carrying the check's own
    // message.
    if (!regular) return Status::invalid_argument("workbook " + regular.message());
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive) return open_error(path, code);
    out.reset(new ZipPackage(archive, path, std::string()));
    return Status::ok();
}

Status ZipPackage::open_memory(std::string bytes, const std::string& name,
                               std::unique_ptr<ZipPackage>& out) {
    if (bytes.empty()) return Status::corrupt("workbook " + name + " is an empty file");
    auto package = std::unique_ptr<ZipPackage>(new ZipPackage(nullptr, name, std::move(bytes)));
    zip_error_t error;
    zip_error_init(&error);
    // The source reads bytes_ in place and, with freep 0, never frees it. The package sits on the
    // heap and does not move, so the buffer lives as long as the archive.
    zip_source_t* source = zip_source_buffer_create(package->bytes_.data(),
                                                    package->bytes_.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return Status::io_error("cannot read workbook " + name);
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        const int code = zip_error_code_zip(&error);
        // The archive did not take over the source on failure, so it is freed here.
        zip_source_free(source);
        zip_error_fini(&error);
        return open_error(name, code);
    }
    zip_error_fini(&error);
    package->archive_ = archive;
    out = std::move(package);
    return Status::ok();
}

ZipPackage::~ZipPackage() {
    if (archive_) zip_discard(archive_);
}

bool ZipPackage::has_part(const std::string& part) const {
    return zip_name_locate(archive_, part.c_str(), ZIP_FL_NOCASE) >= 0;
}

Status ZipPackage::open_part(const std::string& part, std::unique_ptr<PartStream>& out) const {
    const zip_int64_t index = zip_name_locate(archive_, part.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return Status::corrupt("workbook " + name_ + " has no part " + part);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, zip_uint64_t(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        return Status::corrupt("part " + part + " of workbook " + name_ + " is unreadable");
    const uint64_t size = stat.size;
    // A missing compressed size counts as 0, which is refused once the part exceeds
    // kBombMinimumBytes.
    const uint64_t packed = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    if (size > kMaxPartBytes ||
        (size > kBombMinimumBytes && (packed == 0 || size / packed > kBombRatio))) {
        return Status::corrupt("part " + part + " of workbook " + name_ +
                               " inflates to " + std::to_string(size) +
                               " bytes, far beyond any worksheet (a zip bomb?)");
    }
    zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
    if (!file) {
        return Status::corrupt("part " + part + " of workbook " + name_ +
                               " cannot be opened: " + zip_strerror(archive_));
    }
    out.reset(new PartStream(*this, file, part, size));
    return Status::ok();
}

}  // namespace tabulon::xlsx
