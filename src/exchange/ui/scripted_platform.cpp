/*
 * Implements the test platform. Each dialog call logs its arguments into a record list, then takes
 * the first queued answer, so answers are used in the order the script appended them. Open and
 * save dialogs share answer(), which counts a dialog with an empty queue as unexpected; both that
 * case and a queued nullopt are a cancel. Message and question boxes also note whether the busy
 * window was up and then close it. clear_records empties the logs and flags but leaves queued
 * answers and the desktop-programs setting in place.
 */
#include "exchange/ui/scripted_platform.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "exchange/ui/busy_window.h"

namespace tabulon::ui {

void ScriptedPlatform::clear_records() {
    messages_.clear();
    details_.clear();
    questions_.clear();
    open_filters_.clear();
    save_filters_.clear();
    save_starts_.clear();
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
    // A queued nullopt is a scripted cancel and is not counted as unexpected.
    if (!next) return false;
    chosen = *next;
    return true;
}

bool ScriptedPlatform::open_file(const QString& filter, const QString&, QString& chosen) {
    open_filters_.append(filter);
    return answer(open_answers_, chosen);
}

bool ScriptedPlatform::save_file(const QString& filter, const QString& current, SaveChoice& chosen) {
    save_filters_.append(filter);
    save_starts_.append(current);
    // The filter queue is popped before the path answer is read, even when that answer is a
    // cancel, which keeps the two queues paired entry by entry.
    const QString described = save_answer_filters_.isEmpty() ? QString() : save_answer_filters_.takeFirst();
    if (!answer(save_answers_, chosen.path)) return false;
    chosen.filter = described;
    if (chosen.filter.isEmpty()) {
        const QString name = QFileInfo(chosen.path).fileName();
        // Entries are tried in filter order and the first match wins. For "out.CSV" under
        // "Excel|*.xlsx|CSV|*.csv", the case-insensitive wildcard skips *.xlsx and picks "CSV".
        // With no match the filter stays empty.
        for (const FileFilter& entry : parse_file_filter(filter)) {
            const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(entry.pattern),
                                              QRegularExpression::CaseInsensitiveOption);
            if (wildcard.match(name).hasMatch()) {
                chosen.filter = entry.description;
                break;
            }
        }
    }
    return true;
}

void ScriptedPlatform::message(const QString& text, const QString& detail) {
    if (busy_window_shown()) message_while_busy_ = true;
    messages_.append(text);
    details_.append(detail);
    close_busy_window();  // as the real message box does
}

SavedChoice ScriptedPlatform::saved_message(const QString& text, const QString& detail) {
    // Going through message() puts the text into messages() and applies the busy-window check and
    // close. The detail goes only to saved_details, so details() gets an empty entry for this
    // message.
    message(text);
    saved_details_.append(detail);
    // With no scripted answer left the message closes with OK, and it is not counted as
    // unexpected.
    return saved_answers_.isEmpty() ? SavedChoice::ok : saved_answers_.takeFirst();
}

bool ScriptedPlatform::ask_to_go_on(const QString& text) {
    if (busy_window_shown()) message_while_busy_ = true;
    questions_.append(text);
    close_busy_window();
    // The question is logged and the busy window is closed even when no answer is queued.
    if (question_answers_.isEmpty()) {
        ++unexpected_dialogs_;
        return false;
    }
    return question_answers_.takeFirst();
}

void ScriptedPlatform::open_web_address(const QString& address) { web_addresses_.append(address); }

bool ScriptedPlatform::open_local_path(const QString& path) {
    opened_paths_.append(path);
    // Every path is logged, even when the answer is that no program exists for it.
    return desktop_programs_;
}

}  // namespace tabulon::ui
