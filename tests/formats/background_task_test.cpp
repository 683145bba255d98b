// Work on a second thread, or here, or not at all: whichever, what it threw comes back to the
// caller (as the exception, or as a Status naming what was being done) and never ends the
// program.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>

#include "common/task_faults.h"
#include "formats/background_task.h"

namespace tabulon {
namespace {

using Otherwise = BackgroundTask::Otherwise;

struct Seen {
    std::atomic<int> runs{0};
    std::thread::id where;
    std::atomic<int> thens{0};
    std::exception_ptr then_got;
};

std::string thrown_text(const std::exception_ptr& thrown) {
    return thrown_status(thrown, "working").to_string();
}

TEST(BackgroundTask, WhereTheWorkRunsAndWhatComesBack) {
    struct Case {
        std::optional<TaskFault> fault;
        Otherwise otherwise;
        bool throws;           // the work itself throws
        bool ran;
        int runs;              // how often the work's own code ran
        bool elsewhere;        // on a thread of its own
        const char* outcome;   // wait()'s, as a Status
    };
    const Case cases[] = {
        {std::nullopt, Otherwise::run_here, false, true, 1, true, "ok"},
        {std::nullopt, Otherwise::skip, true, true, 1, true, "working failed: disk gone"},
        {TaskFault::no_thread, Otherwise::run_here, false, true, 1, false, "ok"},
        {TaskFault::no_thread, Otherwise::run_here, true, true, 1, false, "working failed: disk gone"},
        {TaskFault::no_thread, Otherwise::skip, false, false, 0, false, "ok"},
        {TaskFault::work_throws, Otherwise::run_here, false, true, 0, false, "out of memory while working"},
        {TaskFault::work_throws, Otherwise::skip, false, true, 0, false, "out of memory while working"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing_support::task_fault_name(c.fault) +
                     (c.otherwise == Otherwise::skip ? ", else skipped" : ", else run here") +
                     (c.throws ? ", throwing" : ""));
        std::optional<ScopedTaskFault> injected;
        if (c.fault) injected.emplace(*c.fault);
        Seen seen;
        BackgroundTask task(
            [&seen, throws = c.throws] {
                seen.where = std::this_thread::get_id();
                ++seen.runs;
                if (throws) throw std::runtime_error("disk gone");
            },
            c.otherwise,
            [&seen](std::exception_ptr thrown) {
                seen.then_got = thrown;
                ++seen.thens;
            });
        EXPECT_EQ(task.ran(), c.ran);
        const std::exception_ptr thrown = task.wait();
        EXPECT_EQ(thrown_text(thrown), c.outcome);
        EXPECT_EQ(task.wait(), nullptr) << "handed back once";
        EXPECT_EQ(seen.runs, c.runs);
        if (c.runs > 0) {
            EXPECT_EQ(seen.where != std::this_thread::get_id(), c.elsewhere);
        }
        EXPECT_EQ(seen.thens, c.ran ? 1 : 0) << "told once, where it ran";
        EXPECT_EQ(thrown_text(seen.then_got), c.ran ? c.outcome : "ok");
    }
}

// A task that is let go (moved from, replaced, destroyed) has ended first: nothing it writes
// outlives its owner.
TEST(BackgroundTask, LettingATaskGoWaitsForIt) {
    std::atomic<int> ended{0};
    auto slow = [&ended] { ++ended; };
    {
        BackgroundTask first(slow);
        BackgroundTask second(std::move(first));
        EXPECT_FALSE(first.ran());
        EXPECT_TRUE(second.ran());
        second = BackgroundTask(slow);   // the first is waited for before it is let go
    }
    EXPECT_EQ(ended, 2);
}

TEST(BackgroundTask, WhatWasThrownAsAStatus) {
    const struct {
        std::exception_ptr thrown;
        const char* expected;
    } cases[] = {
        {nullptr, "ok"},
        {std::make_exception_ptr(std::bad_alloc()), "out of memory while working"},
        {std::make_exception_ptr(std::length_error("too long")), "working failed: too long"},
        {std::make_exception_ptr(42), "working failed"},
    };
    for (const auto& c : cases) {
        const Status st = thrown_status(c.thrown, "working");
        EXPECT_EQ(st.to_string(), c.expected);
        EXPECT_EQ(st.is_ok(), c.thrown == nullptr);
    }
    EXPECT_EQ(thrown_text(run_catching([] { throw std::runtime_error("here"); })),
              "working failed: here");
    ScopedTaskFault injected(TaskFault::work_throws, 1);
    EXPECT_EQ(thrown_text(run_catching([] {})), "out of memory while working");
    EXPECT_EQ(thrown_text(run_catching([] {})), "ok") << "only the next one fails";
}

}  // namespace
}  // namespace tabulon
