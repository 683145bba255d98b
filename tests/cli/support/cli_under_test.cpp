// The shell's commands are compiled into the test executable (the shell itself is a program,
// not a library).
#include "../../../src/cli/cli.cpp"
#include "../../../src/cli/compare_command.cpp"
#include "../../../src/cli/options.cpp"
#include "../../../src/cli/target_guard.cpp"
