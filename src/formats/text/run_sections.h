#pragma once
// schema.ini sections kept in memory for this run: the settings of a text source whose folder's
// schema.ini cannot hold them (a folder the user may not write to, a file name no section header
// can carry). The Text driver takes a section kept here before the folder's schema.ini, so the
// source still reads as its import said. Safe to use from several threads.

#include <optional>
#include <string>

#include "formats/text/ini_file.h"

namespace tabulon {

// The section is kept for the file section.name in folder, replacing one kept before.
void keep_section_for_run(const std::string& folder, const IniSection& section);
// Forgets it again (the folder's schema.ini now holds the file's settings).
void forget_section_for_run(const std::string& folder, const std::string& file_name);
std::optional<IniSection> section_kept_for_run(const std::string& folder, const std::string& file_name);

}  // namespace tabulon
