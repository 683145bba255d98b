#pragma once
// tabulon-cli ended by SIGTERM, SIGINT or SIGHUP leaves nothing of its own behind: no run
// directory, no stage or temporary file beside a target, no lock file. The signals are taken by
// a thread of their own (no work happens in a signal handler), which removes what the run listed
// for removal (removal_on_signal.h) and ends the process with 128 + the signal's number.

namespace tabulon::cli {

// Call first thing in main, before any other thread starts: the threads started later inherit
// the blocked signals, so only the waiting thread ever receives them.
void exit_cleanly_on_signals();

}  // namespace tabulon::cli
