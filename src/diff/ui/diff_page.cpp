/*
 * Builds the change-report page from a table of control rows and binds each named control to a
 * member; the page's behaviour lives in DiffPageActions, created once every member is bound. The
 * controls split over two tabs. Step one picks and loads each version and lists its columns. Step
 * two picks keys, compared columns and options, runs the comparison, shows its counts and saves
 * the report.
 */
#include "diff/ui/diff_page.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "diff/ui/diff_page_actions.h"
#include "exchange/ui/captions.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/control_table.h"
#include "exchange/ui/file_drop.h"
#include "exchange/ui/small_widgets.h"

namespace tabulon::diff {
namespace {

using namespace tabulon::ui;
using K = ControlKind;
namespace cap = tabulon::ui::caption;

// The parents named by the last field of the control rows below; each places a control on the
// step-one or step-two page of the tab row 高级选择夹7.
constexpr const char* kStepOne = "高级选择夹7:0";
constexpr const char* kStepTwo = "高级选择夹7:1";

// Each row gives a control's kind, object name, caption, position and size, flags and parent.
// bind_control looks controls up by these names, so a renamed row needs its bind_control call
// renamed too.
const ControlRow kControls[] = {
    {K::tab_south, "高级选择夹7", "第一步|第二步", 11, 33, 712, 410},
    // Step one: status, the delimiter of a txt file, loading both versions, their columns.
    {K::label, "变化_状态标签", cap::kStatusStart, 8, 13, 696, 26, 0, kStepOne},
    {K::label, "变化_标签1",
     "    小提示：旧版本和新版本可以是dbf、xls、xlsx、csv、txt、mdb中的任意一种，读入后在第二步选择关键列",
     17, 52, 200, 70, 0, kStepOne},
    {K::label, "变化_标签2", "txt分隔符", 225, 58, 56, 20, no_wrap, kStepOne},
    {K::line_edit, "变化_分隔符编辑框", ",", 283, 57, 24, 20, 0, kStepOne},
    {K::button, "打开旧版本", "打开旧版本", 315, 52, 96, 32, 0, kStepOne},
    {K::button, "打开新版本", "打开新版本", 315, 90, 96, 32, 0, kStepOne},
    {K::combo, "变化_组合框1", "", 419, 58, 96, 20, 0, kStepOne},
    {K::combo, "变化_组合框2", "", 419, 96, 96, 20, 0, kStepOne},
    {K::check_box, "选择框9", cap::kHeaderRow, 522, 52, 72, 32, start_hidden, kStepOne},
    {K::check_box, "选择框10", cap::kHeaderRow, 522, 90, 72, 32, start_hidden, kStepOne},
    {K::button, "读入旧版本", "读入旧版本", 600, 52, 80, 32, start_disabled, kStepOne},
    {K::button, "读入新版本", "读入新版本", 600, 90, 80, 32, start_disabled, kStepOne},
    {K::label, "变化_标签3", "旧版本的列", 104, 141, 120, 24, 0, kStepOne},
    {K::list, "变化_列表框1", "", 83, 166, 160, 180, 0, kStepOne},
    {K::label, "变化_标签4", "新版本的列", 317, 141, 120, 24, 0, kStepOne},
    {K::list, "变化_列表框2", "", 296, 166, 160, 180, 0, kStepOne},
    {K::label, "变化_标签5",
     "    两个版本都读入后，请进入第二步：选择关键列（能唯一确定一条记录的列，可以多选），再开始对比。",
     496, 166, 184, 100, 0, kStepOne},
    // Step two: the keys, the compared columns, the options, the run, its counts and the save.
    {K::label, "变化_标签6", "关键列（按Ctrl或Shift可多选）", 16, 8, 170, 24, 0, kStepTwo},
    {K::list, "变化_关键列", "", 16, 34, 160, 250, 0, kStepTwo},
    {K::label, "变化_标签7", "对比列（不选则全部对比）", 192, 8, 170, 24, 0, kStepTwo},
    {K::list, "变化_对比列", "", 192, 34, 160, 250, 0, kStepTwo},
    {K::check_box, "变化_忽略首尾空格", "忽略首尾空格", 372, 34, 140, 24, 0, kStepTwo},
    {K::check_box, "变化_全角半角", "全角半角视为相同", 372, 62, 140, 24, 0, kStepTwo},
    {K::check_box, "变化_忽略大小写", "忽略大小写", 372, 90, 140, 24, 0, kStepTwo},
    {K::button, "开始对比", "开始对比", 372, 140, 123, 32, 0, kStepTwo},
    {K::button, "保存变化报告", "保存变化报告", 372, 186, 123, 32, 0, kStepTwo},
    {K::label, "变化_标签8", "对比结果", 520, 8, 170, 24, 0, kStepTwo},
    {K::memo, "变化_结果框", "", 520, 34, 176, 250, read_only, kStepTwo},
    {K::button, "变化_清空全部", cap::kClearAll, 520, 300, 176, 48, 0, kStepTwo},
    // Components without a window.
    {K::dialog, "变化_通用对话框1", "", 0, 0, 0, 0},
    {K::dialog, "变化_通用对话框2", "", 0, 0, 0, 0},
    {K::dialog, "变化_通用对话框3", "", 0, 0, 0, 0},
};

}  // namespace

// Order matters here: the controls must be built before bind_control can find them by name, and
// every member must be bound before DiffPageActions is made.
DiffPage::DiffPage(QTabWidget* host) {
    // Named as a page of the outer tab widget, the same way the step pages name their parent tab
    // widget.
    setObjectName("高级选择夹1:5");
    add_design_page(host, this, QStringLiteral("表格变化对比"));
    build_controls(this, kControls);
    bind_control(this, status_label_, "变化_状态标签");
    bind_control(this, delimiter_box_, "变化_分隔符编辑框");
    bind_control(this, open_old_button_, "打开旧版本");
    bind_control(this, open_new_button_, "打开新版本");
    bind_control(this, old_sheet_combo_, "变化_组合框1");
    bind_control(this, new_sheet_combo_, "变化_组合框2");
    bind_control(this, old_header_box_, "选择框9");
    bind_control(this, new_header_box_, "选择框10");
    bind_control(this, import_old_button_, "读入旧版本");
    bind_control(this, import_new_button_, "读入新版本");
    bind_control(this, old_columns_, "变化_列表框1");
    bind_control(this, new_columns_, "变化_列表框2");
    bind_control(this, key_columns_, "变化_关键列");
    bind_control(this, compared_columns_, "变化_对比列");
    bind_control(this, trim_box_, "变化_忽略首尾空格");
    bind_control(this, width_box_, "变化_全角半角");
    bind_control(this, case_box_, "变化_忽略大小写");
    bind_control(this, run_button_, "开始对比");
    bind_control(this, save_button_, "保存变化报告");
    bind_control(this, counts_box_, "变化_结果框");
    bind_control(this, clear_all_button_, "变化_清空全部");
    bind_control(this, old_dialog_, "变化_通用对话框1");
    bind_control(this, new_dialog_, "变化_通用对话框2");
    bind_control(this, save_dialog_, "变化_通用对话框3");
    // Several keys and several compared columns are picked at once.
    key_columns_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    compared_columns_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Made after all bind_control calls, so the actions can use every bound member; the pointer is
    // not stored on the page.
    new DiffPageActions(*this);
    // A file dropped on an open button goes to that version's dialog, just as a file chosen there
    // would.
    ui::accept_file_drops(open_old_button_, old_dialog_);
    ui::accept_file_drops(open_new_button_, new_dialog_);
}

// Opens path for the old version through the same button and dialog a user would use, so the page
// responds just as it does to a choice made there.
void DiffPage::open_old_version(const QString& path) { ui::open_as_chosen(open_old_button_, old_dialog_, path); }

}  // namespace tabulon::diff
