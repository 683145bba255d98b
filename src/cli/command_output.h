#pragma once
// How every tabulon-cli command reports a failure: on standard error, always, so that what a
// command prints on standard output (a dump, the counts) stays clean when redirected.

#include <ostream>
#include <string>

#include "formats/status.h"

namespace tabulon::cli {

// "error: REASON"; the command's exit code 1.
inline int report_error(std::ostream& err, const Status& status) {
    err << "error: " << status.to_string() << "\n" << std::flush;
    return 1;
}

// "tabulon-cli COMMAND: REASON"; -1, the code on which the usage follows.
inline int refuse_usage(std::ostream& err, const std::string& command, const std::string& reason) {
    err << "tabulon-cli " << command << ": " << reason << "\n";
    return -1;
}

}  // namespace tabulon::cli
