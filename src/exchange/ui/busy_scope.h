#pragma once
// A page's handler runs a routine inside the busy window:
//
//   {
//       ui::BusyScope busy;                       // the notice is up and painted
//       result = compare::run_comparison(..., busy.progress());
//   }                                             // closed on every path out
//   platform_services().message(...);            // message boxes only after it is closed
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

}  // namespace tabulon::ui
