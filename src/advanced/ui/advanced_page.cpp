/*
 * Builds the three advanced pages from one layout table in which each row carries up to three
 * object names, one per page, and a page creates only the rows that name it. The constructor first
 * registers the page with its host and creates all its controls. It then fills each role pointer
 * by finding the row through its query-page name and taking that row's name in this page's column.
 * A page without named dialogs gets unnamed ones, and the signal wiring runs last, once every
 * pointer it uses is bound. Pointers for rows a page lacks stay nullptr, and the wiring checks
 * only those page-specific ones.
 */
#include "advanced/ui/advanced_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <vector>

#include "exchange/ui/captions.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/control_table.h"
#include "exchange/ui/flex_grid.h"
#include "exchange/ui/small_widgets.h"

namespace tabulon::advanced {
namespace {

using namespace tabulon::ui;
using K = ControlKind;
namespace cap = tabulon::ui::caption;

// This is the container a row's control goes into; holder_name turns it into that container's
// object name on a given page.
enum class Holder { page, step_one, step_two, step_three, group };

// One row of the layout with its name on the query, update and delete page; a row whose name is
// nullptr for a page does not exist there.
struct Row {
    K kind;
    // Index 0 is the query page, 1 the update page and 2 the delete page, matching the integer
    // value of AdvancedKind.
    const char* names[3];
    const char* caption;
    // The geometry is handed on unchanged to build_controls.
    int x, y, w, h;
    // These are flag bits such as start_hidden, no_wrap and read_only, combined with |.
    unsigned flags;
    Holder holder;
    // Only the grid rows set this, for example 7 for the structure grid and 2 for the others;
    // every other row keeps 0.
    int rows = 0;
};

// Captions and patterns alternate in bar-separated pairs. The same text is the caption field of
// 通用对话框7 and the filter of a page's own fallback open dialog.
constexpr const char* kOpenFilter =
    "dBASE III (*.dbf)|*.dbf|Excel2003及以下(*.xls)|*.xls|Excel2007(*.xlsx)|*.xlsx|"
    "CSV文档(逗号分隔符)(*.csv)|*.csv|文本文档(自定义分隔符)(*.txt)|*.txt|access文件(*.mdb)|*.mdb";

// name_on_page stops at the first row holding a key, so a name repeated in two rows would always
// bind to the earlier one.
const Row kRows[] = {
    {K::tab_south, {"高级选择夹4", "高级选择夹5", "高级选择夹6"}, "第一步|第二步|第三步", 7, 8, 739, 433, 0,
     Holder::page},
    // Step one: opening and reading files; the file-kind controls share one corner.
    {K::button, {"按钮13", "按钮19", "按钮23"}, "打开文件", 28, 39, 80, 32, 0, Holder::step_one},
    {K::button, {"按钮14", "按钮18", "按钮22"}, "读入数据", 28, 147, 80, 32, 0, Holder::step_one},
    {K::label, {"cx选择表名1", "cx选择表名3", "cx选择表名5"}, "选择表名", 83, 85, 56, 20,
     start_hidden | no_wrap, Holder::step_one},
    {K::combo, {"cx选择表名2", "cx选择表名4", "cx选择表名6"}, "", 70, 107, 80, 20, start_hidden,
     Holder::step_one},
    {K::label, {"cx列数1", "cx列数3", "cx列数5"}, "列数", 22, 84, 24, 20, start_hidden | no_wrap,
     Holder::step_one},
    {K::line_edit, {"cx列数2", "cx列数4", "cx列数6"}, "1", 20, 110, 30, 20, start_hidden, Holder::step_one},
    {K::label, {"cx自定义分隔符1", "cx自定义分隔符3", "cx自定义分隔符5"}, "自定义分隔符", 56, 84, 72, 20,
     start_hidden | no_wrap, Holder::step_one},
    {K::line_edit, {"cx自定义分隔符2", "cx自定义分隔符4", "cx自定义分隔符6"}, "", 69, 110, 31, 20,
     start_hidden, Holder::step_one},
    {K::check_box, {"选择框3", "选择框5", "选择框7"}, cap::kHeaderRow, 4, 82, 60, 52, start_hidden,
     Holder::step_one},
    {K::check_box, {"cx表头1", "cx表头3", "cx表头5"}, cap::kHeaderRow, 20, 130, 124, 17, start_hidden,
     Holder::step_one},
    {K::label, {"高级查询_已打开的文件", "高级更新_已打开的文件", "高级删除_已打开的文件"}, "已打开的文件", 167,
     17, 80, 20, no_wrap, Holder::step_one},
    {K::list, {"列表框8", "列表框12", "列表框13"}, "", 154, 41, 104, 138, 0, Holder::step_one},
    {K::label, {"高级查询_已读入的列结构", "高级更新_已读入的列结构", "高级删除_已读入的列结构"},
     "已读入的列结构", 378, 16, 96, 20, no_wrap, Holder::step_one},
    {K::grid, {"超级表格1", "超级表格3", "超级表格6"}, "列名称|数据类型|字节长度", 273, 41, 368, 137, 0,
     Holder::step_one, 7},
    {K::button, {"按钮15", "按钮17", "按钮21"}, "修改数据结构（按需）", 650, 137, 74, 32, 0, Holder::step_one},
    // Step one, the page's own extra: result columns, update values or the table to delete from.
    {K::label, {"标签36", nullptr, nullptr}, "设置结果表列", 101, 216, 88, 24, 0, Holder::step_one},
    {K::list, {"列表框10", nullptr, nullptr}, "", 82, 249, 116, 138, 0, Holder::step_one},
    {K::button, {"按钮16", nullptr, nullptr}, cap::kClearResult, 224, 344, 80, 32, 0, Holder::step_one},
    {K::label, {nullptr, "标签46", nullptr},
     "以下设置欲更新的列数据。需操作的列，从上面对应的列中双击；更新的值可自由输入，也可选择其它表列。", 104,
     220, 299, 24, 0, Holder::step_one},
    {K::grid, {nullptr, "超级表格5", nullptr}, "需更新的表|需操作的列|等于|更新的值", 72, 256, 368, 137, 0,
     Holder::step_one, 2},
    {K::button, {nullptr, "增加一列条件按钮2", nullptr}, "增加一列更新内容", 480, 352, 108, 32, 0,
     Holder::step_one},
    {K::grid, {nullptr, nullptr, "超级表格8"}, "需删除的表", 96, 280, 124, 41, 0, Holder::step_one, 2},
    {K::label, {nullptr, nullptr, "标签54"}, "注意：选择好需删除的表后，记得要按下回车确认", 256, 299, 268, 17,
     no_wrap, Holder::step_one},
    // Step two: the data status group and the condition grid.
    {K::group, {"分组框1", "分组框2", "分组框3"}, "当前数据状态（供自定义条件时参考）", 56, 7, 464, 162, 0,
     Holder::step_two},
    {K::label, {"高级查询_状态_已打开的文件", "高级更新_状态_已打开的文件", "高级删除_状态_已打开的文件"},
     "已打开的文件", 55, 24, 80, 20, no_wrap, Holder::group},
    {K::label, {"高级查询_状态_临时表名", "高级更新_状态_临时表名", "高级删除_状态_临时表名"},
     "文件对应的临时表名", 175, 24, 112, 20, no_wrap, Holder::group},
    {K::label, {"高级查询_状态_列名", "高级更新_状态_列名", "高级删除_状态_列名"}, "对应的列名", 327, 24, 80,
     20, no_wrap, Holder::group},
    {K::list, {"列表框11", "列表框15", "列表框18"}, "", 40, 48, 104, 100, 0, Holder::group},
    {K::list, {"隐藏列表框", "隐藏列表框1", "隐藏列表框2"}, "", 176, 48, 104, 100, 0, Holder::group},
    {K::list, {"列表框9", "列表框14", "列表框17"}, "", 312, 48, 104, 100, 0, Holder::group},
    {K::label, {"标签42", "标签47", "标签55"}, "  小提示：输入完自定义内容后，请记得按下回车键确认", 558, 89,
     116, 72, 0, Holder::step_two},
    {K::grid, {"超级表格2", "超级表格4", "超级表格7"}, "连接条件| 选择表名 | 选择列名 | 选择条件 |输入自定义内容",
     24, 190, 684, 137, 0, Holder::step_two, 2},
    {K::button, {"增加一列条件按钮", "增加一列条件按钮1", "增加一列条件按钮3"}, "增加一列条件", 572, 337, 96, 32,
     0, Holder::step_two},
    {K::check_box, {"选择框4", "选择框6", "选择框8"}, "跳过此步，我不需要设置条件", 550, 378, 176, 24, 0,
     Holder::step_two},
    {K::memo, {"提示编辑框", "提示编辑框1", "提示编辑框2"}, "", 23, 337, 512, 64, read_only, Holder::step_two},
    // Step three: export, clear and the page's tip.
    {K::button, {"清空全部3", "清空全部4", "清空全部5"}, cap::kClearAll, 504, 296, 176, 48, 0,
     Holder::step_three},
    {K::button, {"按钮1", "按钮20", "按钮24"}, "导出最后结果", 512, 224, 92, 32, 0, Holder::step_three},
    {K::label, {"标签43", nullptr, nullptr},
     "    小提示：高级操作系统采用外部左连接的办法，对多个表进行一一关联嵌套。\r\n\r\n"
     "    意思即：你可以将读入的多个表看成一个虚表，这些表的数据包含左边第一个表的所有行和第二个表中行数与第一个表"
     "行数相等的所有行。\r\n\r\n"
     "    因此，最左边的表，即读入的第一个表，行数是绝对完整的。\r\n\r\n"
     "    这样做的好处是，避免一个值对应过多条件相符的值，从而产生异常多的重复数据。\r\n\r\n"
     "    需要注意的是：条件对比的时候，在某行数据中，如果某列有数据，而另外一列数据为空，条件又是用该列数据和另外"
     "一列做对比，那么，因为对比数据为空，将放弃对比结果，不返回值",
     112, 48, 332, 313, 0, Holder::step_three},
    {K::label, {nullptr, "标签51", nullptr},
     "    小提示：与高级查询不同，高级更新操作数据的时候，不会采用左连接的方式，而是在所有读入的表中进行查找，条件相符"
     "就进行更新操作。\r\n\r\n"
     "    当有多个值满足条件时，将以最后一个值为准",
     112, 131, 271, 118, 0, Holder::step_three},
    {K::label, {nullptr, nullptr, "标签59"},
     "    小提示：与高级更新类似，高级删除操作数据的时候，不会采用左连接的方式，而是在所有读入的表中进行查找，条件相符"
     "就进行删除操作。\r\n\r\n"
     "    删除是删除满足条件的一行数据，而不是一行中的某列\r\n\r\n"
     "    如果需要删除一行中的某列，可以用高级更新，更新内容为\"\" 来解决",
     112, 112, 271, 169, 0, Holder::step_three},
    // The open and save dialogs of the three pages lie on the query page.
    {K::dialog, {"通用对话框7", nullptr, nullptr}, kOpenFilter, 0, 0, 0, 0, 0, Holder::page},
    {K::dialog, {"通用对话框8", nullptr, nullptr}, "", 0, 0, 0, 0, 0, Holder::page},
};

// These are the step holders, one row per page and one column per step. Each name starts with that
// page's tab control name from the first row of kRows.
const char* const kStepNames[3][3] = {
    {"高级选择夹4:0", "高级选择夹4:1", "高级选择夹4:2"},
    {"高级选择夹5:0", "高级选择夹5:1", "高级选择夹5:2"},
    {"高级选择夹6:0", "高级选择夹6:1", "高级选择夹6:2"},
};
// These match the 分组框 row's names, so the Holder::group labels and lists land inside each page's
// status group.
const char* const kGroupNames[3] = {"分组框1", "分组框2", "分组框3"};

const char* holder_name(Holder holder, int page) {
    // Holder::page yields nullptr, which is what the tab row and the dialog rows carry as their
    // holder.
    switch (holder) {
        case Holder::page: return nullptr;
        case Holder::step_one: return kStepNames[page][0];
        case Holder::step_two: return kStepNames[page][1];
        case Holder::step_three: return kStepNames[page][2];
        case Holder::group: return kGroupNames[page];
    }
    // This is reached only with a value outside the enum, since every enumerator returns above.
    return nullptr;
}

// The name on the given page of the row whose query-page name (or, for rows the query page
// lacks, any name) is key.
const char* name_on_page(const char* key, int page) {
    // For example, key "按钮13" on page 2 finds the 打开文件 row and returns "按钮23". Key "标签46" on page
    // 0 finds the update-only label row and returns nullptr.
    for (const Row& row : kRows)
        for (const char* name : row.names)
            if (name && qstrcmp(name, key) == 0) return row.names[page];
    return nullptr;
}

template <class T>
void bind_role(const QObject* owner, T*& member, const char* key, int page) {
    // When the row has no name on this page, the member is left untouched and so stays nullptr.
    if (const char* name = name_on_page(key, page)) bind_control(owner, member, name);
}

// Every row present on the page becomes a ControlRow carrying this page's name and its holder's
// name. On the delete page this drops the query-only result list and the update grid.
std::vector<ControlRow> page_controls(int page) {
    std::vector<ControlRow> specs;
    for (const Row& row : kRows) {
        if (!row.names[page]) continue;
        specs.push_back({row.kind, row.names[page], row.caption, row.x, row.y, row.w, row.h, row.flags,
                         holder_name(row.holder, page), row.rows});
    }
    return specs;
}

}  // namespace

QString page_key(AdvancedKind kind) {
    switch (kind) {
        // The query key is the same text as kQueryTable, the name the query's result table is
        // created under.
        case AdvancedKind::query: return QStringLiteral("高级查询");
        case AdvancedKind::update: return QStringLiteral("高级更新");
        case AdvancedKind::remove: return QStringLiteral("高级删除");
    }
    return QString();
}

AdvancedPage::AdvancedPage(AdvancedKind kind, QTabWidget* host) : kind_(kind) {
    // page indexes both the name column of kRows and the rows of kStepNames: query 0, update 1,
    // remove 2.
    const int page = static_cast<int>(kind);
    // This gives 选择夹1:2, 选择夹1:3 and 选择夹1:4 for the query, update and delete pages.
    setObjectName(QStringLiteral("选择夹1:%1").arg(page + 2));
    add_design_page(host, this, page_key(kind));
    // Every control exists before the first bind_role call, which looks them up by name.
    build_controls(this, page_controls(page));
    // The keys are query-page names, except for the update-only and delete-only rows, whose query
    // entry is nullptr; name_on_page matches those by their own names.
    bind_role(this, open_button_, "按钮13", page);
    bind_role(this, read_button_, "按钮14", page);
    bind_role(this, table_name_label_, "cx选择表名1", page);
    bind_role(this, table_name_combo_, "cx选择表名2", page);
    bind_role(this, column_count_label_, "cx列数1", page);
    bind_role(this, column_count_box_, "cx列数2", page);
    bind_role(this, delimiter_label_, "cx自定义分隔符1", page);
    bind_role(this, delimiter_box_, "cx自定义分隔符2", page);
    bind_role(this, header_check_box_, "选择框3", page);
    bind_role(this, text_header_check_box_, "cx表头1", page);
    bind_role(this, opened_files_, "列表框8", page);
    bind_role(this, structure_grid_, "超级表格1", page);
    bind_role(this, change_types_button_, "按钮15", page);
    bind_role(this, result_columns_, "列表框10", page);
    bind_role(this, clear_result_button_, "按钮16", page);
    bind_role(this, update_grid_, "超级表格5", page);
    bind_role(this, add_update_row_button_, "增加一列条件按钮2", page);
    bind_role(this, delete_grid_, "超级表格8", page);
    bind_role(this, status_opened_files_, "列表框11", page);
    bind_role(this, temporary_names_, "隐藏列表框", page);
    bind_role(this, column_names_, "列表框9", page);
    bind_role(this, condition_grid_, "超级表格2", page);
    bind_role(this, add_condition_button_, "增加一列条件按钮", page);
    bind_role(this, skip_box_, "选择框4", page);
    bind_role(this, hint_box_, "提示编辑框", page);
    bind_role(this, export_button_, "按钮1", page);
    bind_role(this, clear_all_button_, "清空全部3", page);
    bind_role(this, open_dialog_, "通用对话框7", page);
    bind_role(this, save_dialog_, "通用对话框8", page);
    // On the query page these are its named dialogs. On the update and delete pages both are
    // nullptr here, so each page gets fresh dialogs until share_dialogs_of replaces them.
    file_dialog_ = open_dialog_;
    export_dialog_ = save_dialog_;
    if (!file_dialog_) {
        file_dialog_ = new CommonDialog(this);
        // The fallback open dialog gets the same filter text that 通用对话框7 carries in its caption
        // field.
        file_dialog_->set_filter(QString::fromUtf8(kOpenFilter));
    }
    if (!export_dialog_) export_dialog_ = new CommonDialog(this);
    // The first reference picked from the structure grid goes to the first target column.
    if (update_grid_) update_grid_->set_current_cell(1, 1);
    // Wiring runs last because it dereferences pointers that the bindings above fill.
    connect_controls();
}

// Only the in-use pointers change. Fallback dialogs made in the constructor remain children of
// this page but are no longer used.
void AdvancedPage::share_dialogs_of(const AdvancedPage& query) {
    file_dialog_ = query.open_dialog_;
    export_dialog_ = query.save_dialog_;
}

void AdvancedPage::connect_controls() {
    // Controls present on all three pages are connected without a null check.
    connect(open_button_, &QPushButton::clicked, this, &AdvancedPage::open_file);
    connect(read_button_, &QPushButton::clicked, this, &AdvancedPage::read_file);
    connect(header_check_box_, &QCheckBox::clicked, this, &AdvancedPage::header_box_clicked);
    // One slot serves all three lists, so the lambda passes along which list was double-clicked.
    for (QListWidget* list : {opened_files_, status_opened_files_, temporary_names_}) {
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { show_loaded_table(list); });
    }
    connect(structure_grid_, &FlexGrid::before_edit, this, &AdvancedPage::structure_before_edit);
    connect(change_types_button_, &QPushButton::clicked, this, &AdvancedPage::change_column_types);
    connect(condition_grid_, &FlexGrid::before_edit, this, &AdvancedPage::condition_before_edit);
    connect(add_condition_button_, &QPushButton::clicked, this, &AdvancedPage::add_condition_row);
    connect(column_names_, &QListWidget::itemDoubleClicked, this, &AdvancedPage::insert_column_reference);
    // The result list and its clear button exist only on the query page, so both hang on the one
    // check.
    if (result_columns_) {
        connect(result_columns_, &QListWidget::itemDoubleClicked, this, &AdvancedPage::remove_result_column);
        // Clearing the result columns needs no page logic, so the button goes straight to
        // QListWidget::clear.
        connect(clear_result_button_, &QPushButton::clicked, result_columns_, &QListWidget::clear);
    }
    // Only the update page has this grid and its add-row button.
    if (update_grid_) {
        connect(update_grid_, &FlexGrid::before_edit, this, &AdvancedPage::update_before_edit);
        connect(add_update_row_button_, &QPushButton::clicked, this, &AdvancedPage::add_update_row);
    }
    // Only the delete page has this grid.
    if (delete_grid_) connect(delete_grid_, &FlexGrid::before_edit, this, &AdvancedPage::delete_before_edit);
    connect(export_button_, &QPushButton::clicked, this, &AdvancedPage::export_last_result);
    // This is the same clear_page that export runs when the loaded tables have disappeared.
    connect(clear_all_button_, &QPushButton::clicked, this, &AdvancedPage::clear_page);
}

}  // namespace tabulon::advanced
