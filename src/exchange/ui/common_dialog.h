#pragma once
// A page's file dialog component (通用对话框N): it holds the filter and the file name last chosen,
// so the page reads its current source or target file from it, and shows itself through the
// platform services.

#include <QObject>
#include <QString>

namespace tabulon::ui {

class CommonDialog : public QObject {
    Q_OBJECT
public:
    explicit CommonDialog(QObject* parent = nullptr) : QObject(parent) {}

    const QString& filter() const { return filter_; }
    void set_filter(const QString& filter) { filter_ = filter; }

    // The full path last chosen (empty until then); a cancelled dialog keeps it.
    const QString& file_name() const { return file_name_; }
    void set_file_name(const QString& path) { file_name_ = path; }

    // false when the user cancels.
    bool show_open();

    // The next show_open answers path without showing anything, as if the user had picked it
    // (a file dropped on an open button, a file the program was started with). A path the
    // filter would not have offered is refused like a cancel.
    void answer_next_open(const QString& path) { next_open_ = path; }
    bool show_save();
    // The description of the filter entry the last save was chosen under (empty until then).
    const QString& chosen_filter() const { return chosen_filter_; }

private:
    QString filter_;
    QString file_name_;
    QString chosen_filter_;
    QString next_open_;
};

}  // namespace tabulon::ui
