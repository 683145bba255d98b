// tabulon-cli diff, compiled into the test executable beside the shell's other commands.
#include "../../../src/cli/diff_command.cpp"
