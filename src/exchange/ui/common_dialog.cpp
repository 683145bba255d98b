/*
 * Shows the open and save dialogs through the platform services and keeps what the user chose.
 * show_open first uses any answer queued by answer_next_open, checking it against the filter
 * instead of showing a dialog.
 */
#include "exchange/ui/common_dialog.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <utility>

#include "exchange/ui/platform_services.h"

namespace tabulon::ui {

namespace {

// True when the dialog with filter would list path: some pattern of the filter matches its name.
bool filter_offers(const QString& filter, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    for (const FileFilter& each : parse_file_filter(filter)) {
        // Each entry's patterns are split on semicolons, so one entry can offer several
        // extensions, and each is matched against the file name regardless of case.
        for (const QString& pattern : each.pattern.split(u';', Qt::SkipEmptyParts)) {
            const QRegularExpression wildcard(
                QRegularExpression::wildcardToRegularExpression(pattern.trimmed()),
                QRegularExpression::CaseInsensitiveOption);
            if (wildcard.match(name).hasMatch()) return true;
        }
    }
    return false;
}

}  // namespace

bool CommonDialog::show_open() {
    if (!next_open_.isEmpty()) {
        // The queued answer is cleared before the check, so a refused path does not come back on
        // the next call.
        const QString answer = std::exchange(next_open_, QString());
        if (!filter_offers(filter_, answer)) return false;
        file_name_ = answer;
        return true;
    }
    QString chosen;
    if (!platform_services().open_file(filter_, file_name_, chosen)) return false;
    file_name_ = chosen;
    return true;
}

bool CommonDialog::show_save() {
    SaveChoice chosen;
    if (!platform_services().save_file(filter_, file_name_, chosen)) return false;
    file_name_ = chosen.path;
    chosen_filter_ = chosen.filter;
    return true;
}

}  // namespace tabulon::ui
