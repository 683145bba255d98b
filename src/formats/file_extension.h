#pragma once

#include <string>
#include <string_view>

namespace tabulon {

// The text after the last '.' of the file name (not of a folder), lower-cased in ASCII; empty when
// the name has no '.'. Either '/' or '\' separates folders.
std::string lower_file_extension(std::string_view path);

}  // namespace tabulon
