#pragma once
// Platform services for tests: dialogs answer from a script, message boxes, web addresses and
// opened files are recorded. Install it with ScriptedPlatform::Installed, which puts the Qt services back when it
// goes out of scope.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "exchange/ui/platform_services.h"

namespace tabulon::ui {

class ScriptedPlatform final : public PlatformServices {
public:
    // The next open (save) dialog returns path; std::nullopt makes it a cancel. A dialog shown
    // with no answer left in the script is cancelled and counted in unexpected_dialogs().
    // A save answer is chosen under the filter entry described by filter, or, without one, under
    // the first entry whose pattern matches the path's name (as a user who picks the kind first).
    void answer_open(std::optional<QString> path) { open_answers_.append(std::move(path)); }
    void answer_save(std::optional<QString> path, QString filter = {}) {
        save_answers_.append(std::move(path));
        save_answer_filters_.append(std::move(filter));
    }

    // The next question is answered with go_on (true: 继续, false: 取消). A question with no
    // answer left is cancelled and counted in unexpected_dialogs().
    void answer_question(bool go_on) { question_answers_.append(go_on); }
    // The next message ending a save is closed by this button; without one left, by OK.
    void answer_saved(SavedChoice choice) { saved_answers_.append(choice); }
    // Whether the desktop has a program for what open_local_path() is asked to open.
    void set_desktop_programs(bool registered) { desktop_programs_ = registered; }

    const QStringList& messages() const { return messages_; }
    // The detail of each message, in the same order (empty for a message without one).
    const QStringList& details() const { return details_; }
    const QStringList& questions() const { return questions_; }
    const QStringList& open_filters() const { return open_filters_; }
    const QStringList& save_filters() const { return save_filters_; }
    // Where each save dialog started (the proposed path).
    const QStringList& save_starts() const { return save_starts_; }
    const QStringList& web_addresses() const { return web_addresses_; }
    // The detail lines of the messages ending a save; their texts are in messages().
    const QStringList& saved_details() const { return saved_details_; }
    const QStringList& opened_paths() const { return opened_paths_; }
    int unexpected_dialogs() const { return unexpected_dialogs_; }
    // Whether the busy window was up when a message box was asked for (it never should be).
    bool message_shown_while_busy() const { return message_while_busy_; }
    void clear_records();

    bool open_file(const QString& filter, const QString& current, QString& chosen) override;
    bool save_file(const QString& filter, const QString& current, SaveChoice& chosen) override;
    void message(const QString& text, const QString& detail = QString()) override;
    SavedChoice saved_message(const QString& text, const QString& detail) override;
    bool ask_to_go_on(const QString& text) override;
    void open_web_address(const QString& address) override;
    bool open_local_path(const QString& path) override;

    class Installed {
    public:
        explicit Installed(ScriptedPlatform& platform) { set_platform_services(&platform); }
        ~Installed() { set_platform_services(nullptr); }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
    };

private:
    bool answer(QList<std::optional<QString>>& answers, QString& chosen);

    QList<std::optional<QString>> open_answers_;
    QList<std::optional<QString>> save_answers_;
    QStringList save_answer_filters_;
    QStringList save_starts_;
    QList<bool> question_answers_;
    QStringList messages_;
    QStringList details_;
    QStringList questions_;
    QStringList open_filters_;
    QStringList save_filters_;
    QStringList web_addresses_;
    QList<SavedChoice> saved_answers_;
    QStringList saved_details_;
    QStringList opened_paths_;
    bool desktop_programs_ = true;
    int unexpected_dialogs_ = 0;
    bool message_while_busy_ = false;
};

}  // namespace tabulon::ui
