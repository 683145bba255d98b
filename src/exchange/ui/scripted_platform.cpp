#include "exchange/ui/scripted_platform.h"

#include "exchange/ui/busy_window.h"

namespace tabulon::ui {

void ScriptedPlatform::clear_records() {
    messages_.clear();
    details_.clear();
    open_filters_.clear();
    save_filters_.clear();
    web_addresses_.clear();
    saved_details_.clear();
    opened_paths_.clear();
    unexpected_dialogs_ = 0;
    message_while_busy_ = false;
}

bool ScriptedPlatform::answer(QList<std::optional<QString>>& answers, QString& chosen) {
    if (answers.isEmpty()) {
        ++unexpected_dialogs_;
        return false;
    }
    const std::optional<QString> next = answers.takeFirst();
    if (!next) return false;
    chosen = *next;
    return true;
}

bool ScriptedPlatform::open_file(const QString& filter, const QString&, QString& chosen) {
    open_filters_.append(filter);
    return answer(open_answers_, chosen);
}

bool ScriptedPlatform::save_file(const QString& filter, const QString&, QString& chosen) {
    save_filters_.append(filter);
    return answer(save_answers_, chosen);
}

void ScriptedPlatform::message(const QString& text, const QString& detail) {
    if (busy_window_shown()) message_while_busy_ = true;
    messages_.append(text);
    details_.append(detail);
    close_busy_window();  // as the real message box does
}

SavedChoice ScriptedPlatform::saved_message(const QString& text, const QString& detail) {
    message(text);
    saved_details_.append(detail);
    return saved_answers_.isEmpty() ? SavedChoice::ok : saved_answers_.takeFirst();
}

void ScriptedPlatform::open_web_address(const QString& address) { web_addresses_.append(address); }

bool ScriptedPlatform::open_local_path(const QString& path) {
    opened_paths_.append(path);
    return desktop_programs_;
}

}  // namespace tabulon::ui
