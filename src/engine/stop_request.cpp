#include "engine/stop_request.h"

#include <atomic>

namespace tabulon::engine {
namespace {

std::atomic<bool> requested{false};

}  // namespace

void request_stop() { requested.store(true, std::memory_order_relaxed); }

void withdraw_stop_request() { requested.store(false, std::memory_order_relaxed); }

bool stop_requested() { return requested.load(std::memory_order_relaxed); }

// No code of its own: callers that care ask stop_requested(), the others pass it on as a
// failure like any other.
Status stopped_status() { return Status::io_error("stopped at the user's request"); }

}  // namespace tabulon::engine
