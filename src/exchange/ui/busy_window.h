#pragma once
// The busy window: a small frameless notice "系统正在处理中……" shown while a long step runs on
// the user-interface thread. It is one notice, not a counter: show_busy_window() when it is up
// changes nothing, and whichever routine calls close_busy_window() closes it, also when an outer
// routine showed it. While it is up, user input to every other window is blocked.
//
// Its 停止 button asks the running work to stop (engine/stop_request.h); the click is taken
// whenever the work reports progress or keeps the notice painted, a few times a second.

#include <QString>

namespace tabulon::ui {

// Shows the notice and returns once it is painted; the caller then runs its long step.
void show_busy_window();

// Destroys the notice; does nothing when it is not shown.
void close_busy_window();

bool busy_window_shown();

// Whether 停止 was pressed in the notice shown last; false again once a new one is shown.
bool busy_work_stopped();

// A progress line for the running step ("已读入 12000 行"): shown in the notice, which is then
// repainted. Long steps call it now and then (engine and driver progress callbacks end here);
// without a notice up it does nothing.
void report_busy_progress(const QString& text);

// Keeps the notice painted during a long step that has no progress text to give.
void keep_busy_window_painted();

}  // namespace tabulon::ui
