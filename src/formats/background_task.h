#pragma once
// Work handed to a thread of its own, for the places that read or compress beside the caller.
// The system may refuse a thread (too many threads, no memory for a stack) and the work may run
// out of memory on it; neither may end the program. Where no thread can be had the work runs
// here instead, or not at all when it is work that only helps (reading ahead) and the caller
// does the job itself. Whatever the work throws is caught where it ran and handed back by
// wait(), so a codec can turn it into a Status.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "formats/status.h"

namespace tabulon {

class BackgroundTask {
public:
    // What happens when no thread can be had.
    enum class Otherwise { run_here, skip };
    // Called where the work ran, just after it ended, with what it threw (null when nothing):
    // lets a side that waits for the work's output learn that none will come. Must not throw.
    using Then = std::function<void(std::exception_ptr)>;

    BackgroundTask();   // no work
    explicit BackgroundTask(std::function<void()> work, Otherwise otherwise = Otherwise::run_here,
                            Then then = {});
    ~BackgroundTask();   // waits; what the work threw is dropped unless wait() took it
    BackgroundTask(BackgroundTask&& other) noexcept;
    BackgroundTask& operator=(BackgroundTask&& other) noexcept;

    // False when the work was skipped (or there is none); it then never runs.
    bool ran() const { return ran_; }
    // Waits for the work to end; what it threw, or null. Later calls give null.
    std::exception_ptr wait();

private:
    struct Shared;   // what the work's thread uses: never moved while it runs
    bool start(std::function<void()>& work, Then& then, bool fails) noexcept;

    std::unique_ptr<Shared> shared_;
    std::thread thread_;
    std::exception_ptr thrown_;   // the work's, once it ended and was joined
    bool ran_ = false;
};

// Runs work on this thread with the same catching (and the same injected faults) as a task.
std::exception_ptr run_catching(const std::function<void()>& work);

// What a task threw, as a Status naming what was being done; ok when it threw nothing.
Status thrown_status(const std::exception_ptr& thrown, const std::string& doing);

// A fault a test puts in tasks while it lives: no thread to be had (tasks then go on as when
// the system refuses one), or work that throws std::bad_alloc wherever it runs, instead of
// running (run_catching's too). It hits the next `times` tasks started, or every one.
enum class TaskFault { no_thread, work_throws };
class ScopedTaskFault {
public:
    static constexpr int kEveryTask = -1;
    explicit ScopedTaskFault(TaskFault fault, int times = kEveryTask);
    ~ScopedTaskFault();
    ScopedTaskFault(const ScopedTaskFault&) = delete;
    ScopedTaskFault& operator=(const ScopedTaskFault&) = delete;
};

}  // namespace tabulon
