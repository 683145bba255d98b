#pragma once
// A page's handler runs a routine inside the busy window:
//
//   {
//       ui::BusyScope busy;                       // the notice is up and painted
//       result = compare::run_comparison(..., busy.progress());
//   }                                             // closed on every path out
//   platform_services().message(...);            // message boxes only after it is closed
//
// The notice's 停止 button makes the routine fail (engine/stop_request.h); the handler then
// calls tell_if_stopped() before its own failure text.
//
// progress() shows the routine's step and row count in the notice ("读入表一：已处理 12000 行")
// and keeps it painted while the routine works.

#include "exchange/progress.h"

namespace tabulon::ui {

class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    // Closes the notice before the scope ends (a handler that shows a message halfway).
    void close();

    exchange::Progress progress() const;

private:
    bool open_ = true;
};

// After a routine that did not finish: when the user pressed 停止 in its notice, says
// "已停止，没有保存任何文件。" and returns true; otherwise false and nothing is shown.
bool tell_if_stopped();

}  // namespace tabulon::ui
