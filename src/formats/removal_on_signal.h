#pragma once
// What a run makes only for the time it runs (a stage or temporary file beside a target, a lock
// file beside a database, a command's own run directory) is listed here while it exists, so that
// a run ended by a signal can take it away before it exits. The program that waits for the
// signals (tabulon-cli) calls remove_listed_paths_and_hold() and then ends the process.

#include <string>

namespace tabulon {

void list_for_removal(const std::string& path);
void unlist_for_removal(const std::string& path);

// Removes every listed file or folder (with all it holds). The list stays locked afterwards: a
// thread that would list or unlist a path waits until the process ends, so nothing is placed or
// moved once the removal has begun.
void remove_listed_paths_and_hold();

}  // namespace tabulon
