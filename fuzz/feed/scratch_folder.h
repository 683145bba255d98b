#pragma once
// A private folder for the inputs of readers that take a path: made once per process (mode
// 0700 under TMPDIR) and removed when the process ends normally.

#include <string>
#include <string_view>

namespace tabulon::fuzz {

// The folder's path; aborts when no folder can be made (a fuzz run without it is meaningless).
const std::string& scratch_folder();

// Writes bytes as the whole content of scratch_folder()/name and returns the path; aborts
// when the file cannot be written.
std::string write_scratch_file(const std::string& name, std::string_view bytes);

// Removes scratch_folder()/name when it exists.
void remove_scratch_file(const std::string& name);

}  // namespace tabulon::fuzz
