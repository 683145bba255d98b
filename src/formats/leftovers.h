#pragma once
// The temporary files and folders a write makes beside its target carry the writing process's
// id in their names ("out.csv.tabulon-4242-0.tmp", ".tabulon-save-4242-17"), so that the ones a
// killed run left behind can be told apart and removed by a later run, while those of a copy
// still running are left alone.

#include <string>

namespace tabulon {

// path + ".tabulon-<this process>-<tag><attempt>.tmp".
std::string temporary_name_beside(const std::string& path, const std::string& tag, int attempt);

// The process id a leftover's name carries; 0 when the name is not one of ours.
long leftover_owner(const std::string& file_name);

// Removes from folder (not below it) every leftover whose process no longer runs; a leftover
// that cannot be removed is left for the next time. Returns how many were removed.
int clean_leftovers(const std::string& folder);

}  // namespace tabulon
