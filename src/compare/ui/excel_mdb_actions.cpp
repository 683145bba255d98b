/*
 * Drives the excel、mdb comparison page. Each open and import handler works on a TableSide, which
 * bundles table one's or table two's controls with pointers to this object's own path and read
 * flag, so one routine serves both tables. Opening lists a file's sheets or tables and enables
 * that side's import. Importing loads the chosen one into the work database under 表一 or 表二 and
 * fills the column list. The shared SelectionPanel and ComparisonButtons are created here with
 * this object as parent, and the comparison buttons call back into reset when the tables are gone.
 */
#include "compare/ui/excel_mdb_actions.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <utility>

#include "compare/ui/comparison_buttons.h"
#include "compare/ui/excel_mdb_page.h"
#include "compare/ui/page_reset.h"
#include "compare/ui/selection_panel.h"
#include "exchange/import_table.h"
#include "exchange/source_listing.h"
#include "exchange/table_columns.h"
#include "exchange/ui/busy_scope.h"
#include "exchange/ui/captions.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/first_row_is_header.h"
#include "exchange/ui/platform_services.h"
#include "exchange/ui/small_widgets.h"
#include "exchange/ui/status_label.h"
#include "exchange/ui/table_loading.h"
#include "formats/file_extension.h"

namespace tabulon::compare {
namespace {

using ui::show_status;

// Indexed by whether reset_page deleted a work file: 0 when there was nothing to clear, 1 when the
// cleanup removed something.
const char* const kResetReports[] = {
    "无清除数据！友情提醒，将对比后的结果表及时保存到其它目录，否则下次结果将无法保存",
    "清除成功！友情提醒，将对比后的结果表及时保存到其它目录，否则下次结果将无法保存",
};

}  // namespace

// The page is the parent, so this object lives as long as the page. The page's control pointers
// must already be bound when this runs, because connect_controls reads them at once.
ExcelMdbActions::ExcelMdbActions(ExcelMdbPage& page) : QObject(&page), page_(page) {
    connect_controls();
}

// Built afresh on each call. Its path and read members point into this object, so anything written
// through a side persists between clicks.
ExcelMdbActions::TableSide ExcelMdbActions::side_one() {
    return {page_.open_one_button_, page_.import_one_button_, page_.sheet_one_combo_, page_.table_one_columns_,
            page_.table_one_file_, "表一", &table_one_path_, &table_one_read_};
}

ExcelMdbActions::TableSide ExcelMdbActions::side_two() {
    return {page_.open_two_button_, page_.import_two_button_, page_.sheet_two_combo_, page_.table_two_columns_,
            page_.table_two_file_, "表二", &table_two_path_, &table_two_read_};
}

void ExcelMdbActions::connect_controls() {
    // This page has only the add-all buttons, so both add-selected slots are null and the panel
    // leaves them unconnected.
    panel_ = new SelectionPanel({.columns_one = page_.table_one_columns_,
                                 .result = page_.result_columns_,
                                 .columns_two = page_.table_two_columns_,
                                 .add_all_one = page_.add_all_one_button_,
                                 .add_all_two = page_.add_all_two_button_,
                                 .add_selected_one = nullptr,
                                 .add_selected_two = nullptr,
                                 .clear_result = page_.clear_result_button_,
                                 .key_one = page_.key_one_combo_,
                                 .key_two = page_.key_two_combo_,
                                 .add_key_pair = page_.add_key_pair_button_,
                                 .key_pairs = page_.key_pairs_,
                                 .ignore_blanks = page_.ignore_blanks_box_,
                                 .same_width = page_.same_width_box_},
                                this);
    // Owned by this object. table_one_source is read at each comparison, so it yields the most
    // recent open of table one, or an empty name after a reset.
    new ComparisonButtons({.common_rows = page_.common_rows_button_,
                           .one_without_two = page_.one_without_two_button_,
                           .two_without_one = page_.two_without_one_button_,
                           .panel = panel_,
                           .source = page_.open_dialog_,
                           .save = page_.save_dialog_,
                           .tables_gone = [this] { reset(); },
                           .table_one_source = [this] { return table_one_source_; },
                           .counts = page_.counts_label_},
                          this);
    connect(page_.open_one_button_, &QPushButton::clicked, this,
            [this] { open_source(side_one(), QString::fromUtf8(ui::caption::kSourceFilter)); });
    connect(page_.open_two_button_, &QPushButton::clicked, this, [this] {
        // Both tables land in the work database of one engine: table one's file decides.
        const bool ace = file_kind(page_.open_dialog_->file_name().toStdString()) == FileKind::xlsx;
        open_source(side_two(), ace ? QStringLiteral("Excel2007(*.xlsx)|*.xlsx")
                                    : QStringLiteral("Excel2003及以下(*.xls)|*.xls|access文件(*.mdb)|*.mdb"));
    });
    connect(page_.import_one_button_, &QPushButton::clicked, this, [this] { import_source(side_one()); });
    connect(page_.import_two_button_, &QPushButton::clicked, this, [this] { import_source(side_two()); });
    connect(page_.header_check_box_, &QCheckBox::clicked, this, &ExcelMdbActions::header_box_clicked);
    connect(page_.clear_all_button_, &QPushButton::clicked, this, &ExcelMdbActions::reset);
}

void ExcelMdbActions::open_source(const TableSide& side, const QString& filter) {
    show_status(QStringLiteral("当前状态：等待打开excel"));
    // Emptied before the dialog shows, so a cancelled open leaves the side with no sheet to
    // import.
    side.sheets->clear();
    page_.open_dialog_->set_filter(filter);
    if (!page_.open_dialog_->show_open()) return show_status(QString::fromUtf8(ui::caption::kCancelled));
    const std::string path = page_.open_dialog_->file_name().toStdString();
    *side.path = page_.open_dialog_->file_name();
    const FileKind kind = file_kind(path);
    if (side.open == page_.open_one_button_) table_one_source_ = page_.open_dialog_->file_name();
    if (!is_workbook(kind) && kind != FileKind::mdb) return;  // a name typed by hand: nothing to list
    list_sheets(side, path, kind);
    side.import->setEnabled(true);
    // The header box applies only to workbooks, and only table one's open reveals it. The reset
    // hides it again.
    if (side.open == page_.open_one_button_ && is_workbook(kind)) page_.header_check_box_->setVisible(true);
}

void ExcelMdbActions::list_sheets(const TableSide& side, const std::string& path, FileKind kind) {
    std::vector<std::string> names;
    Status listed;
    if (is_workbook(kind)) {
        // Only a workbook listing runs under the busy window; Access tables are listed without it.
        ui::BusyScope busy;
        listed = exchange::list_excel_sheets(path, names);
    } else {
        listed = exchange::list_access_tables(path, names);
    }
    // Filled even when listing failed, so the combo shows whatever names came back, possibly none.
    ui::show_sheets(side.sheets, names);
    if (!listed.is_ok()) {
        // The file cannot be read: say why rather than "打开完毕！" over an empty list.
        show_status(QString::fromUtf8(ui::caption::kOpenFailed));
        ui::show_open_failure(listed);
        return;
    }
    show_status(is_workbook(kind)
                    ? QStringLiteral("打开完毕！请点击下拉菜单选择需要的表格名再读入，如果没有改动，默认为“sheet1”")
                    : QString::fromUtf8(ui::caption::kOpenedAccess));
}

void ExcelMdbActions::import_source(const TableSide& side) {
    if (side.sheets->currentIndex() < 0)
        return ui::platform_services().message(QString::fromUtf8(ui::caption::kNoTableChosen));
    side.import->setEnabled(false);
    side.open->setEnabled(false);
    // Table one read again once table two is in: table two stays as it is.
    if (side.open == page_.open_one_button_ && !table_two_read_) page_.open_two_button_->setEnabled(true);

    const std::string path = side.path->toStdString();
    const FileKind kind = file_kind(path);
    if (!is_workbook(kind) && kind != FileKind::mdb) return;
    // again is true when this side was imported before. In that case its result entries and key
    // combo are dropped, and the old work table is removed before the new import.
    const bool again = std::exchange(*side.read, true);
    if (again) panel_->forget_table(QString::fromUtf8(side.table));
    Status imported;
    Status listed;
    std::vector<std::string> columns;
    {
        ui::BusyScope busy;
        if (again)
            imported = exchange::drop_imported_table(exchange::import_engine(extension_of(kind)), workdb::kWorkBase,
                                                     side.table);
        // The import runs only while imported is ok, so a failed drop of the previous table skips
        // it, and that failure is what gets reported.
        if (imported.is_ok())
            imported = exchange::import_table(side.table, extension_of(kind), path,
                                              side.sheets->currentText().toStdString(), ui::first_row_is_header(),
                                              busy.progress());
        // Listed even after a failed import, from whatever the work database then holds for this
        // table; the engine is chosen from the file path.
        listed = exchange::list_columns(workdb::engine_for_file(path), side.table, columns);
    }
    // A table whose columns cannot be listed is of no use to the comparisons: not loaded either.
    const Status loaded = imported.is_ok() ? listed : imported;
    // Only workbook imports report in the status label; an Access import reports only through the
    // failure message.
    if (is_workbook(kind))
        show_status(loaded.is_ok()
                        ? QStringLiteral("当前状态：读入成功！操作无误请进入下面表操作，重来或想再次操作请清除即可。")
                        : QStringLiteral("当前状态：读入失败！"));
    if (!loaded.is_ok()) ui::show_import_failure(loaded);
    ui::show_names(side.columns, columns);
    // The file label names the path only on success; a failure blanks it.
    ui::show_source_file(side.file, loaded.is_ok() ? *side.path : QString());
}

void ExcelMdbActions::header_box_clicked() {
    // Any side already read from a workbook gets its import button back, so a changed header
    // choice can be applied by reading it again.
    for (const TableSide& side : {side_one(), side_two()})
        if (*side.read && is_workbook(file_kind(side.path->toStdString()))) side.import->setEnabled(true);
}

// Restores the page's starting state: the same enabled and hidden states the control table gives
// at build time, with both read flags and both paths cleared.
void ExcelMdbActions::reset() {
    table_one_source_.clear();
    const bool cleared =
        reset_page({page_.table_one_columns_, page_.table_two_columns_, page_.result_columns_, page_.key_pairs_},
                   {page_.sheet_one_combo_, page_.sheet_two_combo_, page_.key_one_combo_, page_.key_two_combo_});
    show_status(QString::fromUtf8(kResetReports[cleared ? 1 : 0]));
    page_.counts_label_->clear();
    page_.open_one_button_->setEnabled(true);
    page_.import_one_button_->setEnabled(false);
    page_.open_two_button_->setEnabled(false);
    page_.import_two_button_->setEnabled(false);
    page_.header_check_box_->setVisible(false);
    for (QLabel* file : {page_.table_one_file_, page_.table_two_file_}) ui::show_source_file(file, {});
    table_one_read_ = table_two_read_ = false;
    table_one_path_.clear();
    table_two_path_.clear();
}

}  // namespace tabulon::compare
