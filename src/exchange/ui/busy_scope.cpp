/*
 * Ties the busy notice to a scope: the constructor shows it, and close() or the destructor takes
 * it down once. progress() hands the routine a callback that forwards each step to the notice.
 */
#include "exchange/ui/busy_scope.h"

#include <QString>

#include "exchange/ui/busy_window.h"
#include "exchange/ui/platform_services.h"

namespace tabulon::ui {

BusyScope::BusyScope() { show_busy_window(); }

BusyScope::~BusyScope() { close(); }

void BusyScope::close() {
    if (!open_) return;
    open_ = false;
    close_busy_window();
}

exchange::Progress BusyScope::progress() const {
    return [](std::string_view step, int64_t rows) {
        const QString what = QString::fromUtf8(step.data(), qsizetype(step.size()));
        // A negative row count means the step gives no count, so only its name is shown.
        if (rows < 0) {
            report_busy_progress(what);
        } else {
            report_busy_progress(QStringLiteral("%1：已处理 %2 行").arg(what).arg(rows));
        }
    };
}

bool tell_if_stopped() {
    if (!busy_work_stopped()) return false;
    platform_services().message(QStringLiteral("已停止，没有保存任何文件。"));
    return true;
}

}  // namespace tabulon::ui
