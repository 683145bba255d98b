/*
 * Blocks SIGTERM, SIGINT and SIGHUP, then leaves a detached thread in sigwait for them; it removes
 * the listed paths and ends with _exit(128 + signal), for example 130 for SIGINT.
 */
#include "cli/exit_on_signal.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "formats/removal_on_signal.h"

namespace tabulon::cli {
namespace {

sigset_t ending_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, signo);
    return set;
}

[[noreturn]] void wait_and_exit(sigset_t set) {
    int signo = 0;
    while (sigwait(&set, &signo) != 0) {
    }
    remove_listed_paths_and_hold();
    _exit(128 + signo);
}

}  // namespace

void exit_cleanly_on_signals() {
    const sigset_t set = ending_signals();
    // If the mask cannot be set, no thread starts and the signals keep their default actions.
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
    std::thread(wait_and_exit, set).detach();
}

}  // namespace tabulon::cli
