#pragma once
// tabulon-cli run in-process, as the shell's tests call it: its exit code and what it printed.

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace tabulon::cli {

struct CliRun {
    int code;
    std::string out;       // standard output, then standard error
    std::string err;       // standard error alone
    std::string out_only;  // standard output alone
};

inline CliRun run_cli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = run(args, out, err);
    return {code, out.str() + err.str(), err.str(), out.str()};
}

}  // namespace tabulon::cli
