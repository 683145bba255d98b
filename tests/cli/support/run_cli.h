#pragma once
// tabulon-cli run in-process, as the shell's tests call it: its exit code and what it printed.

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace tabulon::cli {

struct CliRun {
    int code;
    std::string out;  // standard output, then standard error
    std::string err;  // standard error alone
};

inline CliRun run_cli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = run(args, out, err);
    return {code, out.str() + err.str(), err.str()};
}

}  // namespace tabulon::cli
