#include "compare/ui/excel_mdb_actions.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "compare/ui/comparison_buttons.h"
#include "compare/ui/excel_mdb_page.h"
#include "compare/ui/page_reset.h"
#include "compare/ui/selection_panel.h"
#include "exchange/import_table.h"
#include "exchange/path_parts.h"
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

namespace tabulon::compare {
namespace {

using ui::show_status;

const char* const kResetReports[] = {
    "无清除数据！友情提醒，将对比后到结果表及时保存到其它目录，否则下次结果将无法保存",
    "清除成功！友情提醒，将对比后到结果表及时保存到其它目录，否则下次结果将无法保存",
};

bool is_workbook(const std::string& kind) { return kind == "xls" || kind == "xlsx"; }

void fill_sheets(ui::DropDownCombo* combo, const std::vector<std::string>& names) {
    combo->clear();
    for (const std::string& name : names) combo->addItem(QString::fromStdString(name));
    combo->setCurrentIndex(-1);  // the user picks: an import without a choice is refused
}

}  // namespace

ExcelMdbActions::ExcelMdbActions(ExcelMdbPage& page) : QObject(&page), page_(page) {
    connect_controls();
}

ExcelMdbActions::TableSide ExcelMdbActions::side_one() const {
    return {page_.打开表一, page_.读入表一, page_.组合框1, page_.列表框1, "表一"};
}

ExcelMdbActions::TableSide ExcelMdbActions::side_two() const {
    return {page_.打开表二, page_.读入表二, page_.组合框2, page_.列表框2, "表二"};
}

void ExcelMdbActions::connect_controls() {
    panel_ = new SelectionPanel({page_.列表框1, page_.列表框3, page_.列表框2, page_.按钮3, page_.按钮4, nullptr,
                                 nullptr, page_.按钮5, page_.组合框3, page_.组合框4},
                                this);
    new ComparisonButtons({page_.取交集, page_.取表一不含表二, page_.取表二不含表一, panel_, page_.通用对话框1,
                           page_.通用对话框2},
                          this);
    connect(page_.打开表一, &QPushButton::clicked, this,
            [this] { open_source(side_one(), QString::fromUtf8(ui::caption::kSourceFilter)); });
    connect(page_.打开表二, &QPushButton::clicked, this, [this] {
        // Both tables land in the work database of one engine: table one's file decides.
        const bool ace = exchange::file_extension(page_.通用对话框1->file_name().toStdString()) == "xlsx";
        open_source(side_two(), ace ? QStringLiteral("Excel2007(*.xlsx)|*.xlsx")
                                    : QStringLiteral("Excel2003及以下(*.xls)|*.xls|access文件(*.mdb)|*.mdb"));
    });
    connect(page_.读入表一, &QPushButton::clicked, this, [this] { import_source(side_one()); });
    connect(page_.读入表二, &QPushButton::clicked, this, [this] { import_source(side_two()); });
    connect(page_.清空全部, &QPushButton::clicked, this, &ExcelMdbActions::reset);
}

void ExcelMdbActions::open_source(const TableSide& side, const QString& filter) {
    show_status(QStringLiteral("当前状态：等待打开excel"));
    side.sheets->clear();
    page_.通用对话框1->set_filter(filter);
    if (!page_.通用对话框1->show_open()) return show_status(QString::fromUtf8(ui::caption::kCancelled));
    const std::string path = page_.通用对话框1->file_name().toStdString();
    const std::string kind = exchange::file_extension(path);
    if (!is_workbook(kind) && kind != "mdb") return;  // a name typed by hand: nothing to list
    list_sheets(side, path, kind);
    side.import->setEnabled(true);
    if (side.open == page_.打开表一 && is_workbook(kind)) page_.选择框1->setVisible(true);
}

void ExcelMdbActions::list_sheets(const TableSide& side, const std::string& path, const std::string& kind) {
    std::vector<std::string> names;
    Status listed;
    if (is_workbook(kind)) {
        ui::BusyScope busy;
        listed = exchange::list_excel_sheets(path, names);
    } else {
        listed = exchange::list_access_tables(path, names);
    }
    fill_sheets(side.sheets, names);
    if (!listed.is_ok()) {
        // The file cannot be read: say why rather than "打开完毕！" over an empty list.
        show_status(QStringLiteral("当前状态：打开失败！"));
        ui::platform_services().message(QStringLiteral("打开失败！\n") + QString::fromStdString(listed.to_string()));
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
    if (side.open == page_.打开表一) page_.打开表二->setEnabled(true);

    const std::string path = page_.通用对话框1->file_name().toStdString();
    const std::string kind = exchange::file_extension(path);
    if (!is_workbook(kind) && kind != "mdb") return;
    Status imported;
    std::vector<std::string> columns;
    {
        ui::BusyScope busy;
        imported = exchange::import_table(side.table, kind, path, side.sheets->currentText().toStdString(),
                                          ui::first_row_is_header(), busy.progress());
        columns = exchange::list_columns(workdb::engine_for_file(path), side.table);
    }
    if (is_workbook(kind))
        show_status(imported.is_ok()
                        ? QStringLiteral("当前状态：读入成功！操作无误请进入下面表操作，重来或想再次操作请清除即可。")
                        : QStringLiteral("当前状态：读入失败！"));
    if (!imported.is_ok()) ui::show_import_failure(imported);
    ui::show_names(side.columns, columns);
}

void ExcelMdbActions::reset() {
    const bool cleared = reset_page({page_.列表框1, page_.列表框2, page_.列表框3},
                                    {page_.组合框1, page_.组合框2, page_.组合框3, page_.组合框4});
    show_status(QString::fromUtf8(kResetReports[cleared ? 1 : 0]));
    page_.打开表一->setEnabled(true);
    page_.读入表一->setEnabled(false);
    page_.打开表二->setEnabled(false);
    page_.读入表二->setEnabled(false);
    page_.选择框1->setVisible(false);
}

}  // namespace tabulon::compare
