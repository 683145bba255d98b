#pragma once
// tabulon-cli dedupe: the de-duplication page's two operations from the command line.

#include <iosfwd>
#include <string>
#include <vector>

namespace tabulon::cli {

// args[0] is "dedupe". 0: target written; 1: "error: REASON", no target; 2: wrong usage.
int dedupe_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tabulon::cli
