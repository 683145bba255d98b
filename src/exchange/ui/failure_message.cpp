/*
 * Turns a Status into the words a page shows: a Chinese reason from its code and the engine's own
 * text as the detail, shown together in one message box.
 */
#include "exchange/ui/failure_message.h"

#include "exchange/failure_text.h"
#include "exchange/ui/platform_services.h"

namespace tabulon::ui {

QString failure_reason(const Status& status) {
    return QString::fromUtf8(exchange::failure_text(status.code()));
}

QString failure_detail(const Status& status) { return QString::fromStdString(status.to_string()); }

void show_failure(const QString& headline, const Status& status) {
    platform_services().message(headline + QLatin1Char('\n') + failure_reason(status), failure_detail(status));
}

}  // namespace tabulon::ui
