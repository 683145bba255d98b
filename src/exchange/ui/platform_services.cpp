/*
 * Implements the desktop services with Qt widgets and holds the one installed replacement that
 * platform_services() prefers. parse_file_filter splits a filter string into FileFilter entries,
 * and these become Qt's "description (patterns)" texts for the dialogs. save_file finds the chosen
 * entry again by matching the selected text against that same list, so both must come from the
 * same filters. The dialog and message methods close the busy window first and parent their box to
 * the active window.
 */
#include "exchange/ui/platform_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "exchange/ui/busy_window.h"

namespace tabulon::ui {
namespace {

// Qt lists a filter as "description (patterns)"; a description that already ends with its
// patterns in brackets ("Excel2007(*.xlsx)") is shown as it is.
QString qt_filter_text(const FileFilter& filter) {
    // Qt separates patterns with spaces: "*.xls;*.xlsx" becomes "*.xls *.xlsx".
    const QString patterns = QString(filter.pattern).replace(';', ' ');
    // The check uses the raw pattern, so "Excel2007(*.xlsx)" with pattern "*.xlsx" is returned
    // unchanged rather than getting a second bracket.
    if (filter.description.endsWith("(" + filter.pattern + ")")) return filter.description;
    return filter.description + " (" + patterns + ")";
}

// The texts keep the order of filters, so a position in the returned list is also a position in
// filters.
QStringList qt_filter_texts(const QList<FileFilter>& filters) {
    QStringList texts;
    for (const FileFilter& f : filters) texts << qt_filter_text(f);
    return texts;
}

// The implementation that platform_services() falls back to; a single static instance serves the
// whole run.
class QtPlatform final : public PlatformServices {
public:
    // An accepted dialog with an empty selection counts as a cancel; otherwise the first file is
    // returned with native separators.
    bool open_file(const QString& filter, const QString& current, QString& chosen) override {
        close_busy_window();
        const QList<FileFilter> filters = parse_file_filter(filter);
        QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("打开"));
        prepare(dialog, filters, current);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
        chosen = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
        return true;
    }

    // Each pass builds a fresh dialog starting from start; a refused overwrite sets start to that
    // path, so the same name is offered again.
    bool save_file(const QString& filter, const QString& current, SaveChoice& chosen) override {
        close_busy_window();
        const QList<FileFilter> filters = parse_file_filter(filter);
        const QStringList texts = qt_filter_texts(filters);
        QString start = current;
        for (;;) {
            QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("另存为"));
            prepare(dialog, filters, start);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            // The overwrite question is asked below, about the name with its extension added.
            dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
            // The name in the box follows the kind: another filter puts its extension on it.
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& text) {
                // The text Qt reports is mapped back to its FileFilter by its position in texts.
                const qsizetype picked = texts.indexOf(text);
                const QStringList typed = dialog.selectedFiles();
                if (picked < 0 || typed.size() != 1) return;
                const QFileInfo info(typed.constFirst());
                // A folder or an empty name has no extension to switch.
                if (info.fileName().isEmpty() || info.isDir()) return;
                dialog.selectFile(switched_extension(info.fileName(), filters[picked]));
            });
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
            // index is -1 when the dialog's filter text is not in texts, as happens whenever
            // filters is empty. In that case no extension is added and chosen.filter stays empty.
            const qsizetype index = texts.indexOf(dialog.selectedNameFilter());
            QString path = dialog.selectedFiles().constFirst();
            // A path typed as "C:/out/report" under "*.xlsx" becomes "C:/out/report.xlsx", while
            // "report.csv" stays as typed.
            if (index >= 0) path = with_filter_extension(path, filters[index]);
            path = QDir::toNativeSeparators(path);
            // Existence is checked on the final path with its extension added, which is why the
            // dialog's own overwrite confirmation is turned off.
            if (QFileInfo::exists(path) && !agree_to_overwrite(path)) {
                start = path;
                continue;
            }
            chosen.path = path;
            chosen.filter = index >= 0 ? filters[index].description : QString();
            return true;
        }
    }

    void message(const QString& text, const QString& detail) override {
        close_busy_window();
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tabulon"), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        // The details section appears only when there is a detail.
        if (!detail.isEmpty()) box.setDetailedText(detail);
        box.exec();
    }

    SavedChoice saved_message(const QString& text, const QString& detail) override {
        close_busy_window();
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tabulon"), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        // The detail is shown as informative text under the main text, not hidden behind a button.
        box.setInformativeText(detail);
        const QAbstractButton* file = box.addButton(QStringLiteral("打开结果文件"), QMessageBox::ActionRole);
        const QAbstractButton* folder = box.addButton(QStringLiteral("打开所在文件夹"), QMessageBox::ActionRole);
        // OK stays the default, so Enter neither opens the file nor opens the folder.
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
        if (box.clickedButton() == file) return SavedChoice::open_file;
        if (box.clickedButton() == folder) return SavedChoice::open_folder;
        return SavedChoice::ok;
    }

    bool ask_to_go_on(const QString& text) override {
        close_busy_window();
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Tabulon"), text, QMessageBox::Ok | QMessageBox::Cancel,
                        QApplication::activeWindow());
        // Only the captions change; the roles, and so the result of exec(), remain Ok and Cancel.
        box.button(QMessageBox::Ok)->setText(QStringLiteral("继续"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        // Cancel is the default, so Enter alone does not go on.
        box.setDefaultButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok;
    }

    void open_web_address(const QString& address) override {
        QDesktopServices::openUrl(QUrl(address));
    }

    bool open_local_path(const QString& path) override {
        // Native separators are turned back before building the file URL; the result tells whether
        // the desktop opened it.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::fromNativeSeparators(path)));
    }

private:
    // Uses Qt's own dialog and starts in the folder of current with its file name proposed; an
    // empty current leaves Qt's starting folder.
    static void prepare(QFileDialog& dialog, const QList<FileFilter>& filters,
                        const QString& current) {
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        if (!filters.isEmpty()) dialog.setNameFilters(qt_filter_texts(filters));
        if (!current.isEmpty()) {
            const QFileInfo info(QDir::fromNativeSeparators(current));
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        }
    }

    static bool agree_to_overwrite(const QString& path) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("确认另存为"),
                        QFileInfo(path).fileName() + QStringLiteral(" 已存在。\n要替换它吗？"),
                        QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
        // No is the default, so Enter keeps the existing file.
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
};

PlatformServices*& installed() {
    // Null means no replacement is installed.
    static PlatformServices* services = nullptr;
    return services;
}

}  // namespace

// A trailing empty part from a closing "|" is dropped, then parts are paired in order, and an odd
// last part with no pattern is ignored. "A|*.a|B|*.b|" gives two entries; "A|*.a|B" gives one.
QList<FileFilter> parse_file_filter(const QString& filter) {
    QStringList parts = filter.split('|');
    if (!parts.isEmpty() && parts.constLast().isEmpty()) parts.removeLast();
    QList<FileFilter> filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters.append({parts[i], parts[i + 1]});
    return filters;
}

// Only the first pattern counts: "*.xlsx;*.xls" gives ".xlsx", "*.*" leaves "*" and so gives
// empty, and "*" gives empty because it lacks "*.".
QString filter_extension(const FileFilter& filter) {
    const QString first = filter.pattern.section(';', 0, 0).trimmed();
    if (!first.startsWith("*.")) return QString();
    const QString ext = first.mid(2);
    if (ext.isEmpty() || ext.contains('*') || ext.contains('?')) return QString();
    return "." + ext;
}

QString with_filter_extension(const QString& path, const FileFilter& filter) {
    const QString ext = filter_extension(filter);
    if (ext.isEmpty()) return path;
    const QString name = QFileInfo(QDir::fromNativeSeparators(path)).fileName();
    // Any dot in the file name counts as an extension, so "a.b" is left alone; dots in folder
    // names are not looked at.
    if (name.contains('.')) return path;
    return path + ext;
}

QString switched_extension(const QString& name, const FileFilter& filter) {
    const QString ext = filter_extension(filter);
    const qsizetype dot = name.lastIndexOf('.');
    // dot <= 0 leaves a name with no dot, or with only a leading dot, unchanged. "data.tar.gz"
    // under "*.xlsx" becomes "data.tar.xlsx" because only the last extension is replaced.
    if (ext.isEmpty() || dot <= 0) return name;
    return name.left(dot) + ext;
}

PlatformServices& platform_services() {
    // The Qt instance is built on the first call, even while a replacement is installed.
    static QtPlatform qt_platform;
    return installed() ? *installed() : qt_platform;
}

// Only the pointer is stored; the caller must keep the services alive while they are installed.
void set_platform_services(PlatformServices* services) { installed() = services; }

}  // namespace tabulon::ui
