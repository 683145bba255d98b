#include "exchange/schema_ini_file.h"

#include <filesystem>

#include "exchange/folder_lock.h"
#include "formats/byte_source.h"
#include "formats/text/ini_edit.h"

namespace tabulon::exchange {
namespace {

namespace fs = std::filesystem;

// The file a schema.ini link leads to (it may not exist yet); the path itself when no link.
fs::path followed(fs::path path) {
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++hops) {
        const fs::path to = fs::read_symlink(path, ec);
        if (ec) break;
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    return path;
}

// The file's bytes, "" when there is none.
Status read_existing(const fs::path& path, std::string& bytes) {
    bytes.clear();
    std::unique_ptr<ByteSource> source;
    const Status opened = open_file_bytes(path.string(), source);
    if (opened.code() == Status::Code::not_found) return Status::ok();
    TABULON_RETURN_IF_ERROR(opened);
    const Status read = read_all(*source, bytes, 16u << 20);
    return read ? read : Status::io_error("schema.ini: " + read.message());
}

// A file without write permission is read-only, for root too (the file system would let root
// replace it).
bool read_only(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return false;
    return (status.permissions() & (fs::perms::owner_write | fs::perms::group_write |
                                     fs::perms::others_write)) == fs::perms::none;
}

}  // namespace

Status put_schema_ini_section(const std::string& folder, const IniSection& section) {
    const fs::path path = followed(join_folder(folder, "schema.ini"));
    FolderLock lock;
    TABULON_RETURN_IF_ERROR(lock.take(path.parent_path()));
    std::string bytes;
    TABULON_RETURN_IF_ERROR(read_existing(path, bytes));
    IniEdit ini;
    // A file that cannot be read is left alone: its other sections must not be lost.
    TABULON_RETURN_IF_ERROR(ini.parse(bytes));
    if (ini.says(section)) return Status::ok();
    if (read_only(path)) return Status::io_error("schema.ini: the file is read-only");
    TABULON_RETURN_IF_ERROR(ini.put(section));
    AtomicFile file;
    TABULON_RETURN_IF_ERROR(file.create(path.string(), /*replace_existing=*/true));
    TABULON_RETURN_IF_ERROR(file.write(ini.bytes()));
    return file.commit();
}

}  // namespace tabulon::exchange
