/*
 * Turns a DedupeOutcome into status text and message boxes. A written result gets the success
 * status and the saved-file report with the read and removed counts. Otherwise the not-written
 * status is set and, unless the user stopped the run, a failed copy shows two boxes while any
 * other failure shows one with its reason.
 */
#include "dedupe/ui/outcome_report.h"

#include <QLabel>

#include "dedupe/ui/dedupe_texts.h"
#include "exchange/ui/busy_scope.h"
#include "exchange/ui/failure_message.h"
#include "exchange/ui/platform_services.h"
#include "exchange/ui/saved_message.h"

namespace tabulon::dedupe {
namespace {


// A null label means the caller has no status line, as with the table-one buttons.
void set_status(QLabel* label, const char* text) {
    if (label) label->setText(QString::fromUtf8(text));
}

}  // namespace

QString with_detail(const char* text, const QString& detail) {
    return QString::fromUtf8(text) + QLatin1Char('\n') + detail;
}

QString counts_detail(const DedupeOutcome& outcome) {
    return QStringLiteral("共读入 %1 条记录，去除重复记录 %2 条。")
        .arg(outcome.rows_read)
        .arg(outcome.rows_removed);
}

void report_outcome(const DedupeOutcome& outcome, const std::string& target, QLabel* status_label) {
    ui::PlatformServices& platform = ui::platform_services();
    if (outcome.written()) {
        set_status(status_label, text::kSucceeded);
        ui::report_saved(with_detail(text::kDoneSaved, counts_detail(outcome)), target, outcome.rows_written);
        return;
    }
    set_status(status_label, text::kNotWritten);
    if (ui::tell_if_stopped()) return;
    // A failed copy gets its own text and reason first, then a plain not-written box without
    // repeating the reason.
    if (outcome.stopped == DedupeOutcome::Stop::copy_failed) {
        platform.message(with_detail(text::kCopyFailed, ui::failure_reason(outcome.status)),
                         ui::failure_detail(outcome.status));
        platform.message(with_detail(text::kSaveFailed, QStringLiteral("文件没有写出。")));
        return;
    }
    platform.message(with_detail(text::kSaveFailed, QStringLiteral("文件没有写出：") + ui::failure_reason(outcome.status)),
                     ui::failure_detail(outcome.status));
}

}  // namespace tabulon::dedupe
