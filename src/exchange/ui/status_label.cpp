/*
 * Keeps one process-wide weak pointer to the status label. set_status_label replaces it, and
 * show_status and status_text read it, doing nothing or returning an empty string while it is
 * null.
 */
#include "exchange/ui/status_label.h"

#include <QLabel>
#include <QPointer>

namespace tabulon::ui {
namespace {

QPointer<QLabel>& registered_label() {
    static QPointer<QLabel> label;
    return label;
}

}  // namespace

void set_status_label(QLabel* label) { registered_label() = label; }

void show_status(const QString& text) {
    if (QLabel* label = registered_label()) label->setText(text);
}

QString status_text() {
    const QLabel* label = registered_label();
    return label ? label->text() : QString();
}

}  // namespace tabulon::ui
