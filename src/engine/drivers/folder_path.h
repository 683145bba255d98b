#pragma once
// File paths of the folder kinds (Text, dBASE): DATABASE names a folder, with or without a
// trailing separator ('/' or '\\'), and the table names a file in it.

#include <string>

namespace tabulon {

// The folder's file of that name; when no file has exactly that name, an existing file whose
// name differs only in ASCII letter case (names in Jet are case-insensitive).
std::string folder_file(const std::string& folder, const std::string& name);
bool kind_is(const std::string& kind, const char* const* names);

}  // namespace tabulon
