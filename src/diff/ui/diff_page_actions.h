#pragma once
// The handlers of the "表格变化对比" page.
//
// - 打开旧版本 / 打开新版本: the version's own open dialog (every kind a comparison page reads),
//   then the sheets of a workbook or the tables of an Access file in its combo; the "第一行作表头"
//   box shows for the kinds whose first row may name the columns (workbooks, csv, txt).
// - 读入旧版本 / 读入新版本: a sheet or table must be chosen, a txt file needs the delimiter; the
//   version is copied into the page's work database in the busy window, its column list filled,
//   and the key list (the old version's columns) and the compared-column list (the columns both
//   have) refilled. A version read is not opened again until the reset.
// - 开始对比: the counts of the comparison shown in 变化_结果框, nothing saved.
// - 保存变化报告: the save dialog (.xlsx or .csv; another kind is refused before any work), the
//   comparison run again with the report written, the counts shown.
//   Both need both versions read and at least one key; a key the new version lacks is refused
//   with its name; versions no longer in the work database put the page back to its start.
// - 清空全部: the work-file cleanup and the page back to its start.

#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "diff/loaded_versions.h"
#include "formats/file_extension.h"

class QCheckBox;
class QListWidget;
class QPushButton;

namespace tabulon::ui {
class CommonDialog;
class DropDownCombo;
}  // namespace tabulon::ui

namespace tabulon::diff {

class DiffPage;

class DiffPageActions : public QObject {
public:
    explicit DiffPageActions(DiffPage& page);

private:
    struct VersionSide {
        Version version;
        QPushButton* open;
        QPushButton* import;
        ui::DropDownCombo* sheets;
        QCheckBox* header;
        QListWidget* columns;
        ui::CommonDialog* dialog;
    };
    VersionSide old_side() const;
    VersionSide new_side() const;

    void connect_controls();
    void open_version(const VersionSide& side);
    void import_version(const VersionSide& side);
    std::optional<VersionSource>& loaded(const VersionSide& side);
    void refill_choices();
    // The job of the current choices; nullopt after telling the user what is missing.
    std::optional<LoadedDiffJob> job_from_choices();
    void run(const LoadedDiffJob& job);
    void save();
    void reset();
    void show_status(const QString& text);

    DiffPage& page_;
    // Each version as it was read (the header box may be unticked since, by a change of page).
    std::optional<VersionSource> old_source_, new_source_;
};

}  // namespace tabulon::diff
