#pragma once
// tabulon-cli diff: the change report between an old and a new version of a table, written to a
// .xlsx or .csv file, in a run directory of its own removed afterwards.

#include <iosfwd>
#include <string>
#include <vector>

namespace tabulon::cli {

extern const char* const kDiffUsage;

// args[0] is "diff". -1: wrong usage; 0 the report written and its counts printed;
// 1 "error: REASON" on standard error and no report left.
int diff_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tabulon::cli
