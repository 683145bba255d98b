#pragma once
// The ways work on a second thread can go wrong, for tests that check a result comes out the
// same (or as a reported failure) whichever happens: none, no thread to be had, or the work
// running out of memory.

#include <array>
#include <optional>
#include <string>

#include "formats/background_task.h"

namespace tabulon::testing_support {

inline constexpr std::array<std::optional<TaskFault>, 3> kTaskFaults = {
    std::nullopt, TaskFault::no_thread, TaskFault::work_throws};

inline std::string task_fault_name(const std::optional<TaskFault>& fault) {
    if (!fault) return "no fault";
    return *fault == TaskFault::no_thread ? "no thread to be had" : "the work throws";
}

}  // namespace tabulon::testing_support
