/*
 * Splits a path at its last '/' or '\' separator, found once by name_start, into directory, folder
 * and file name, and leaves the extension to lower_file_extension.
 */
#include "exchange/path_parts.h"

#include "formats/file_extension.h"

namespace tabulon::exchange {
namespace {

// The position just after the last separator, 0 when there is none.
size_t name_start(std::string_view path) {
    const size_t sep = path.find_last_of("/\\");
    return sep == std::string_view::npos ? 0 : sep + 1;
}

}  // namespace

std::string file_extension(std::string_view path) { return lower_file_extension(path); }

std::string file_directory(std::string_view path) { return std::string(path.substr(0, name_start(path))); }

std::string file_folder(std::string_view path) {
    const size_t start = name_start(path);
    // With no separator the folder is empty; otherwise the separator at start-1 is cut off, so
    // "/a/b.csv" gives "/a" and "/b.csv" gives "".
    return std::string(path.substr(0, start == 0 ? 0 : start - 1));
}

std::string file_name(std::string_view path) { return std::string(path.substr(name_start(path))); }

}  // namespace tabulon::exchange
