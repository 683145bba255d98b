#include "formats/file_extension.h"

#include "formats/ascii_text.h"

namespace tabulon {

std::string lower_file_extension(std::string_view path) {
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of("/\\");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string();
    return ascii_lower(path.substr(dot + 1));
}

}  // namespace tabulon
