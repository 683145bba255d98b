// tabulon-cli dedupe, compiled into the test executable beside the shell's other commands.
#include "../../../src/cli/dedupe_command.cpp"
