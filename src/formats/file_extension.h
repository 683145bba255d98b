#pragma once
// A file's extension as the program compares it: lower-cased, without the dot. The engine
// choice, the driver lookup and the lock-file names all go by it.

#include <string>
#include <string_view>

namespace tabulon {

// The text after the last '.' of the file name (not of a folder), lower-cased in ASCII; empty when
// the name has no '.'. Either '/' or '\' separates folders.
std::string lower_file_extension(std::string_view path);

}  // namespace tabulon
