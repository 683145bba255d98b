/*
 * Runs a function on its own thread, or on the caller's thread or not at all when no thread can be
 * had. Whatever the function throws is caught and handed back by wait(). The function and its
 * follow-up move into a heap Shared that the thread reaches by raw pointer, so moving a
 * BackgroundTask moves only ownership. Two process-wide atomics let a ScopedTaskFault make chosen
 * tasks lose their thread or throw std::bad_alloc.
 */
#include "formats/background_task.h"

#include <atomic>
#include <new>
#include <system_error>
#include <utility>

namespace tabulon {
namespace {

constexpr int kNoFault = -1;
std::atomic<int> injected_fault{kNoFault};
std::atomic<int> injections_left{0};   // negative: no end

// Whether the task starting now meets the fault; decided as it starts, on the starting thread,
// so that "the next task" is the next one started, whichever runs first.
bool injected(TaskFault fault) {
    if (injected_fault.load() != int(fault)) return false;
    int left = injections_left.load();
    // The count is lowered only while it is positive, retrying when another thread changed it.
    // With times 2, the first two tasks see 2 and 1 and are hit, and the third sees 0 and is not.
    // A negative count is never lowered, so every task is hit.
    while (left > 0 && !injections_left.compare_exchange_weak(left, left - 1)) {
    }
    return left != 0;
}

void run_into(const std::function<void()>& work, bool fails, std::exception_ptr& thrown) noexcept {
    try {
        // An injected fault takes the place of the work, so the work never runs.
        if (fails) throw std::bad_alloc();
        work();
    } catch (...) {
        thrown = std::current_exception();
    }
}

}  // namespace

struct BackgroundTask::Shared {
    std::function<void()> work;
    Then then;
    bool fails = false;   // an injected fault
    std::exception_ptr thrown;

    void run() noexcept {
        run_into(work, fails, thrown);
        if (then) then(thrown);
    }
};

BackgroundTask::BackgroundTask() = default;

BackgroundTask::BackgroundTask(std::function<void()> work, Otherwise otherwise, Then then) {
    // The fault is decided before trying for a thread, so the work meets the same fault whether it
    // runs there or here.
    const bool fails = injected(TaskFault::work_throws);
    if (start(work, then, fails)) {
        ran_ = true;
        return;
    }
    // ran_ stays false, which tells the caller to do the job itself.
    if (otherwise == Otherwise::skip) return;
    run_into(work, fails, thrown_);
    if (then) then(thrown_);
    ran_ = true;
}

// Hands work and then to a new thread; leaves them with the caller when none can be had.
bool BackgroundTask::start(std::function<void()>& work, Then& then, bool fails) noexcept {
    if (injected(TaskFault::no_thread)) return false;
    try {
        auto shared = std::make_unique<Shared>();
        shared->fails = fails;
        shared->work.swap(work);
        shared->then.swap(then);
        try {
            thread_ = std::thread([s = shared.get()] { s->run(); });
        } catch (...) {   // std::system_error, or no memory for the thread's state
            // The thread that failed to start never took them, so they go back to the caller to be
            // run here.
            work.swap(shared->work);
            then.swap(shared->then);
            return false;
        }
        shared_ = std::move(shared);
        return true;
    } catch (...) {   // no memory for the shared state
        return false;
    }
}

BackgroundTask::~BackgroundTask() { (void)wait(); }

BackgroundTask::BackgroundTask(BackgroundTask&& other) noexcept
    : shared_(std::move(other.shared_)), thread_(std::move(other.thread_)),
      thrown_(std::exchange(other.thrown_, nullptr)), ran_(std::exchange(other.ran_, false)) {}

BackgroundTask& BackgroundTask::operator=(BackgroundTask&& other) noexcept {
    if (this == &other) return *this;
    (void)wait();
    shared_ = std::move(other.shared_);
    thread_ = std::move(other.thread_);
    thrown_ = std::exchange(other.thrown_, nullptr);
    ran_ = std::exchange(other.ran_, false);
    return *this;
}

std::exception_ptr BackgroundTask::wait() {
    if (thread_.joinable()) {
        thread_.join();
        // After the join the thread has ended, so its stored exception is read without racing it.
        thrown_ = std::exchange(shared_->thrown, nullptr);
    }
    return std::exchange(thrown_, nullptr);
}

std::exception_ptr run_catching(const std::function<void()>& work) {
    std::exception_ptr thrown;
    run_into(work, injected(TaskFault::work_throws), thrown);
    return thrown;
}

Status thrown_status(const std::exception_ptr& thrown, const std::string& doing) {
    if (!thrown) return Status::ok();
    try {
        std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
        return Status::io_error("out of memory while " + doing);
    } catch (const std::exception& e) {
        return Status::io_error(doing + " failed: " + e.what());
    } catch (...) {
        return Status::io_error(doing + " failed");
    }
}

ScopedTaskFault::ScopedTaskFault(TaskFault fault, int times) {
    // The count is stored before the fault, so a task that sees the new fault also sees its count.
    injections_left.store(times < 0 ? -1 : times);
    injected_fault.store(int(fault));
}

ScopedTaskFault::~ScopedTaskFault() { injected_fault.store(kNoFault); }

}  // namespace tabulon
