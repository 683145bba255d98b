/*
 * Builds the save dialogs' filter string and turns the dialog's state into export options and a
 * proposed target. all_kinds_filter joins the page's own entries, the missing kinds and the UTF-8
 * csv entry. chosen_export_options compares the chosen filter's description with that of
 * kUtf8CsvFilter. propose_target reads the dialog's current filter to pick the extension, so the
 * filter has to be set on the dialog before it is called.
 */
#include "exchange/ui/save_choices.h"

#include <QDir>
#include <QFileInfo>

#include "exchange/ui/platform_services.h"

namespace tabulon::ui {
namespace {

QString without_trailing_bar(const char* filter) {
    QString text = QString::fromUtf8(filter);
    // Only one trailing bar is removed, so "A|*.a|" and "A|*.a" both join as "A|*.a|B|*.b|..."
    // with exactly one separator between parts.
    if (text.endsWith(u'|')) text.chop(1);
    return text;
}

}  // namespace

QString all_kinds_filter(const char* own, const char* missing) {
    return without_trailing_bar(own) + u'|' + without_trailing_bar(missing) + u'|' +
           QString::fromUtf8(kUtf8CsvFilter);
}

exchange::ExportOptions chosen_export_options(const CommonDialog& dialog) {
    exchange::ExportOptions options;
    const QList<FileFilter> utf8 = parse_file_filter(QString::fromUtf8(kUtf8CsvFilter));
    // Only the UTF-8 entry's description changes the options; any other choice keeps the default
    // encoding of a fresh ExportOptions.
    if (dialog.chosen_filter() == utf8.constFirst().description)
        options.text_encoding = TextEncoding::utf8_with_bom;
    return options;
}

void propose_target(CommonDialog& dialog, const QString& table_one, const QString& result_table) {
    if (result_table.isEmpty()) return;  // nothing to name it after: the last choice stands
    const QList<FileFilter> filters = parse_file_filter(dialog.filter());
    // With result_table "共有", the name is 共有 plus whatever filter_extension gives for the first
    // parsed entry; if the filter parses to no entries, the bare table name is used.
    const QString name = filters.isEmpty() ? result_table : result_table + filter_extension(filters.constFirst());
    if (table_one.isEmpty()) return dialog.set_file_name(name);
    // The path is converted to '/' separators first so QFileInfo reads a native path; the joined
    // path is converted back before it goes into the dialog.
    const QString folder = QFileInfo(QDir::fromNativeSeparators(table_one)).absolutePath();
    dialog.set_file_name(QDir::toNativeSeparators(QDir(folder).filePath(name)));
}

}  // namespace tabulon::ui
