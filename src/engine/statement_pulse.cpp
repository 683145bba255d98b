/*
 * A thread-local pointer names the connection statement_pulse() reaches; each scope sets it and
 * restores the one before, so nested scopes unwind in order.
 */
#include "engine/statement_pulse.h"

#include "engine/connection.h"

namespace tabulon::engine {
namespace {

thread_local Connection* running = nullptr;

}  // namespace

void statement_pulse() {
    if (running) running->pulse();
}

StatementPulseScope::StatementPulseScope(Connection* connection) : previous_(running) { running = connection; }

StatementPulseScope::~StatementPulseScope() { running = previous_; }

}  // namespace tabulon::engine
