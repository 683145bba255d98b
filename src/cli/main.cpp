/*
 * Sets up signal handling first, then passes the arguments after the program name to run.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/exit_on_signal.h"

int main(int argc, char** argv) {
    tabulon::cli::exit_cleanly_on_signals();
    std::vector<std::string> args(argv + 1, argv + argc);
    return tabulon::cli::run(args, std::cout, std::cerr);
}
