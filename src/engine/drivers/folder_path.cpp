/*
 * Resolves a table name to a file in a folder. The exact joined path is preferred; otherwise the
 * folder is scanned for a name that differs only in letter case, and when nothing is found or the
 * folder cannot be read, the exact path is returned. The file also matches a clause kind against a
 * list of names ended by a null pointer.
 */
#include "engine/drivers/folder_path.h"

#include <filesystem>

#include "formats/ascii_text.h"
#include "formats/text/ini_file.h"

namespace tabulon {

std::string folder_file(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    const std::string exact = join_folder(folder, name);
    std::error_code ec;
    if (fs::exists(exact, ec)) return exact;
    const fs::path dir = fs::path(exact).parent_path();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (iequals(it->path().filename().string(), name)) return it->path().string();
    return exact;
}

bool kind_is(const std::string& kind, const char* const* names) {
    for (; *names; ++names)
        if (iequals(kind, *names)) return true;
    return false;
}

}  // namespace tabulon
