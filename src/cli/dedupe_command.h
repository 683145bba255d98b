#pragma once
// tabulon-cli dedupe: the de-duplication page's two operations from the command line.

#include <iosfwd>
#include <string>
#include <vector>

namespace tabulon::cli {

extern const char* const kDedupeUsage;

// args[0] is "dedupe". -1: wrong usage, the reason printed on err; 0 the target written, the
// counts printed on out; 1 "error: REASON" printed on err, no target left.
int dedupe_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tabulon::cli
