/*
 * Maps a path to one of the table-file kinds by its extension alone, compared without letter case;
 * a name with no extension, or one not in kKinds, gives other.
 */
#include "formats/file_extension.h"

#include "formats/ascii_text.h"

namespace tabulon {
namespace {

// Every kind but other, in the order kind_of_extension tries them; a kind missing here is never
// found from a path.
constexpr FileKind kKinds[] = {FileKind::xls, FileKind::xlsx, FileKind::mdb,
                               FileKind::dbf, FileKind::csv,  FileKind::txt};

}  // namespace

std::string lower_file_extension(std::string_view path) {
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: in "dir.x/file" the dot is at 3 and the
    // slash at 5, so the result is empty.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string();
    return ascii_lower(path.substr(dot + 1));
}

FileKind file_kind(std::string_view path) { return kind_of_extension(lower_file_extension(path)); }

FileKind kind_of_extension(std::string_view extension) {
    for (FileKind kind : kKinds)
        if (iequals(extension, extension_of(kind))) return kind;
    return FileKind::other;
}

const char* extension_of(FileKind kind) {
    switch (kind) {
    case FileKind::xls: return "xls";
    case FileKind::xlsx: return "xlsx";
    case FileKind::mdb: return "mdb";
    case FileKind::dbf: return "dbf";
    case FileKind::csv: return "csv";
    case FileKind::txt: return "txt";
    case FileKind::other: break;
    }
    return "";
}

bool is_workbook(FileKind kind) { return kind == FileKind::xls || kind == FileKind::xlsx; }

bool is_text(FileKind kind) { return kind == FileKind::csv || kind == FileKind::txt; }

}  // namespace tabulon
