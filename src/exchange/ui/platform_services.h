#pragma once
// The services the pages ask of the desktop: open and save dialogs, message boxes, opening a web
// address, a file or a folder. Pages call platform_services(); the program uses the Qt
// implementation, tests install a ScriptedPlatform (scripted_platform.h) that answers from a
// script and records what was asked.

#include <QString>
#include <QStringList>

namespace tabulon::ui {

// A filter as the pages write it: description and pattern alternating, separated by "|", with or
// without a trailing "|": "Excel2007(*.xlsx)|*.xlsx|access文件(*.mdb)|*.mdb".
struct FileFilter {
    QString description;
    QString pattern;  // "*.xlsx", or several joined by ";"
};
QList<FileFilter> parse_file_filter(const QString& filter);

// ".xlsx" for the pattern "*.xlsx" (the first of several); empty when the pattern names no
// single extension ("*.*", "*").
QString filter_extension(const FileFilter& filter);

// The name the user typed, with the chosen filter's extension appended when the file name has
// no extension of its own.
QString with_filter_extension(const QString& path, const FileFilter& filter);

// The button that closed a message ending a save.
enum class SavedChoice { ok, open_file, open_folder };
// The file name (no folder) with its extension replaced by the filter's: "表一表二共有数.xls" under
// "Excel2007(*.xlsx)" gives "表一表二共有数.xlsx". A name without an extension, or a filter naming
// none, leaves the name as it is.
QString switched_extension(const QString& name, const FileFilter& filter);

// What the user chose in a save dialog: the full path, and the filter entry it was chosen under
// (two entries may share an extension and differ in how the file is written).
struct SaveChoice {
    QString path;
    QString filter;  // the chosen entry's description: "CSV文档(UTF-8)(*.csv)"
};

class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    // Both dialogs start from current (a full path or empty) and return false when the user
    // cancels; otherwise chosen holds the full path. The save dialog appends the chosen filter's
    // extension to a name typed without one, puts the new filter's extension on the proposed
    // name when the user picks another filter, and asks before an existing file is overwritten.
    virtual bool open_file(const QString& filter, const QString& current, QString& chosen) = 0;
    virtual bool save_file(const QString& filter, const QString& current, SaveChoice& chosen) = 0;

    // A message box with the text and one OK button; returns when the user has closed it. A
    // detail (the engine's own words, for a bug report) is kept out of sight behind the box's
    // "show details" button.
    virtual void message(const QString& text, const QString& detail = QString()) = 0;

    // A message box ending a save: text, the detail line shown below it (not behind a details
    // button), and beside OK the buttons "打开结果文件" and "打开所在文件夹"; returns the button
    // that closed it.
    virtual SavedChoice saved_message(const QString& text, const QString& detail) = 0;

    // A message box with the text and the buttons 继续 and 取消; true when the user goes on.
    virtual bool ask_to_go_on(const QString& text) = 0;

    virtual void open_web_address(const QString& address) = 0;

    // A local file or folder opened by the desktop's program for its kind; false when none is
    // registered for it.
    virtual bool open_local_path(const QString& path) = 0;
};

// The services in use: the Qt implementation unless a test has installed its own.
PlatformServices& platform_services();

// Installs services (not owned) for the rest of the run or until the next call; nullptr goes
// back to the Qt implementation.
void set_platform_services(PlatformServices* services);

}  // namespace tabulon::ui
