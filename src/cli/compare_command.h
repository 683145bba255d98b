#pragma once
// tabulon-cli compare: one comparison from two files to a target file, in a run directory of
// its own (so it never meets the window's work files), removed afterwards.

#include <iosfwd>
#include <string>
#include <vector>

namespace tabulon::cli {

extern const char* const kCompareUsage;

// args[0] is "compare". -1: wrong usage, the reason printed on err; 0 the target written; 1
// "error: REASON" printed on err, nothing written.
int compare_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tabulon::cli
