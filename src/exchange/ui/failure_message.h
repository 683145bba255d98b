#pragma once
// A failure told in the window: the page's own first line ("保存失败", "读入失败！"), then what
// the failure means in Chinese (exchange/failure_text.h), with the English message of the
// engine, driver or codec behind the message box's details button.

#include <QString>

#include "formats/status.h"

namespace tabulon::ui {

// The Chinese sentence for status's kind.
QString failure_reason(const Status& status);
// The English line, as the engine wrote it.
QString failure_detail(const Status& status);

// headline, then failure_reason(status) on a second line; failure_detail(status) as the detail.
void show_failure(const QString& headline, const Status& status);

}  // namespace tabulon::ui
