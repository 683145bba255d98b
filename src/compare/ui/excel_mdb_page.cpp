/*
 * Builds the excel、mdb comparison page from a table of control rows, binds the controls the
 * handlers need to the page's members by their designed names, and hands the page to
 * ExcelMdbActions. Rows carrying a step marker sit on the first or second page of the 高级选择夹2 tab
 * control, and the two dialog rows are components without a window. The page also becomes the
 * target of every status report and accepts files dropped on either open button.
 */
#include "compare/ui/excel_mdb_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "compare/ui/excel_mdb_actions.h"
#include "exchange/ui/captions.h"
#include "exchange/ui/control_table.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/file_drop.h"
#include "exchange/ui/small_widgets.h"
#include "exchange/ui/status_label.h"

namespace tabulon::compare {
namespace {

using namespace tabulon::ui;
using K = ControlKind;
namespace cap = tabulon::ui::caption;

// Parent markers for the rows below, naming the step one and step two pages of 高级选择夹2.
constexpr const char* kStepOne = "高级选择夹2:0";
constexpr const char* kStepTwo = "高级选择夹2:1";

// Each row names a control's kind, objectName and caption, then its layout, flags and parent. The
// flags set the starting state that the actions' reset restores: 打开表二 and both import buttons
// disabled, 选择框1 hidden.
const ControlRow kControls[] = {
    {K::tab_south, "高级选择夹2", "第一步|第二步", 11, 33, 712, 410},
    // Step one: status, loading, the selection panel.
    {K::label, "状态标签", cap::kStatusStart, 8, 13, 696, 26, 0, kStepOne},
    {K::label, "标签17", "    小提示：尽量用具有唯一值的列作为对比列，否则最好先去掉列中重复值，以免影响效率",
     17, 57, 271, 61, 0, kStepOne},
    {K::button, "打开表一", "打开表一", 315, 52, 96, 32, 0, kStepOne},
    {K::button, "打开表二", "打开表二", 315, 90, 96, 32, start_disabled, kStepOne},
    {K::combo, "组合框1", "", 439, 60, 80, 20, 0, kStepOne},
    {K::combo, "组合框2", "", 439, 98, 80, 20, 0, kStepOne},
    {K::check_box, "选择框1", cap::kHeaderRow, 532, 60, 60, 52, start_hidden, kStepOne},
    {K::button, "读入表一", "读入表一", 600, 52, 80, 32, start_disabled, kStepOne},
    {K::button, "读入表二", "读入表二", 600, 90, 80, 32, start_disabled, kStepOne},
    // The files read as table one and two, over their column lists.
    {K::label, "表一文件", "", 83, 122, 140, 18, no_wrap, kStepOne},
    {K::label, "表二文件", "", 520, 122, 180, 18, no_wrap, kStepOne},
    {K::label, "标签1", "表一", 104, 141, 80, 24, 0, kStepOne},
    {K::list, "列表框1", "", 83, 166, 100, 153, 0, kStepOne},
    {K::button, "按钮3", "》》", 203, 213, 80, 32, 0, kStepOne},
    {K::label, "标签19", cap::kDoubleClickHint, 195, 255, 88, 61, 0, kStepOne},
    {K::label, "标签3", "结果表", 304, 141, 80, 24, 0, kStepOne},
    {K::list, "列表框3", "", 296, 166, 100, 153, 0, kStepOne},
    {K::button, "按钮4", "《《", 416, 213, 80, 32, 0, kStepOne},
    {K::button, "按钮5", cap::kClearResult, 417, 274, 80, 32, 0, kStepOne},
    {K::label, "标签2", "表二", 528, 141, 80, 24, 0, kStepOne},
    {K::list, "列表框2", "", 520, 166, 100, 153, 0, kStepOne},
    {K::label, "标签14", cap::kKeyColumnOne, 112, 333, 160, 24, 0, kStepOne},
    {K::combo, "组合框3", "", 112, 364, 160, 20, 0, kStepOne},
    {K::label, "标签15", cap::kKeyColumnTwo, 352, 329, 160, 24, 0, kStepOne},
    {K::combo, "组合框4", "", 352, 364, 160, 20, 0, kStepOne},
    {K::button, "增加对比列", cap::kAddKeyPair, 522, 358, 84, 28, 0, kStepOne},
    {K::check_box, "忽略空格框", cap::kIgnoreBlanks, 612, 326, 92, 28, 0, kStepOne},
    {K::check_box, "全半角框", cap::kSameWidth, 612, 354, 92, 34, 0, kStepOne},
    // Step two: the comparisons, their pictures and the reset.
    {K::button, "取交集", cap::kCommonRows, 16, 24, 123, 32, 0, kStepTwo},
    {K::button, "取表一不含表二", cap::kOneWithoutTwo, 168, 24, 123, 32, 0, kStepTwo},
    {K::button, "取表二不含表一", cap::kTwoWithoutOne, 332, 24, 123, 32, 0, kStepTwo},
    {K::venn_overlap, "标签30", "", 52, 70, 52, 30, 0, kStepTwo},
    {K::venn_a_only, "标签31", "", 216, 70, 52, 30, 0, kStepTwo},
    {K::venn_b_only, "标签32", "", 376, 70, 52, 30, 0, kStepTwo},
    {K::button, "清空全部", cap::kClearAll, 512, 29, 176, 48, 0, kStepTwo},
    {K::label, "对比列标签", cap::kKeyPairs, 16, 116, 300, 20, no_wrap, kStepTwo},
    {K::list, "对比列表", "", 16, 140, 472, 120, 0, kStepTwo},
    {K::label, "统计标签", "", 16, 272, 672, 48, 0, kStepTwo},
    // Components without a window.
    {K::dialog, "通用对话框1", cap::kSourceFilter, 0, 0, 0, 0},
    {K::dialog, "通用对话框2", "", 0, 0, 0, 0},
};

}  // namespace

// Order matters here. The controls must exist before bind_control looks them up by objectName, and
// every pointer must be bound before ExcelMdbActions connects to them.
ExcelMdbPage::ExcelMdbPage(QTabWidget* host) {
    setObjectName("高级选择夹1:2");
    add_design_page(host, this, QStringLiteral("excel、mdb对比"));
    build_controls(this, kControls);
    // Only the controls used by the handlers, the panel or the comparison buttons are bound.
    // Labels such as 标签17 and the three Venn pictures stay unbound.
    bind_control(this, status_label_, "状态标签");
    bind_control(this, open_one_button_, "打开表一");
    bind_control(this, open_two_button_, "打开表二");
    bind_control(this, sheet_one_combo_, "组合框1");
    bind_control(this, sheet_two_combo_, "组合框2");
    bind_control(this, header_check_box_, "选择框1");
    bind_control(this, import_one_button_, "读入表一");
    bind_control(this, import_two_button_, "读入表二");
    bind_control(this, table_one_file_, "表一文件");
    bind_control(this, table_two_file_, "表二文件");
    bind_control(this, table_one_columns_, "列表框1");
    bind_control(this, table_two_columns_, "列表框2");
    bind_control(this, result_columns_, "列表框3");
    bind_control(this, add_all_one_button_, "按钮3");
    bind_control(this, add_all_two_button_, "按钮4");
    bind_control(this, clear_result_button_, "按钮5");
    bind_control(this, key_one_combo_, "组合框3");
    bind_control(this, key_two_combo_, "组合框4");
    bind_control(this, add_key_pair_button_, "增加对比列");
    bind_control(this, key_pairs_, "对比列表");
    bind_control(this, ignore_blanks_box_, "忽略空格框");
    bind_control(this, same_width_box_, "全半角框");
    bind_control(this, common_rows_button_, "取交集");
    bind_control(this, one_without_two_button_, "取表一不含表二");
    bind_control(this, two_without_one_button_, "取表二不含表一");
    bind_control(this, clear_all_button_, "清空全部");
    bind_control(this, counts_label_, "统计标签");
    bind_control(this, open_dialog_, "通用对话框1");
    bind_control(this, save_dialog_, "通用对话框2");
    // Every import and comparison reports here, whichever page runs it.
    set_status_label(status_label_);
    // The page is its parent and owns it. No pointer to it is kept, because it reaches the page's
    // members through friendship.
    new ExcelMdbActions(*this);
    // Both open buttons feed the one shared dialog, which matches the click handlers, where the
    // dialog names the last file chosen.
    ui::accept_file_drops(open_one_button_, open_dialog_);
    ui::accept_file_drops(open_two_button_, open_dialog_);
}

// Goes through the open button and the shared dialog, so the same handler runs as for a user's
// choice, including table one's bookkeeping.
void ExcelMdbPage::open_table_one(const QString& path) { ui::open_as_chosen(open_one_button_, open_dialog_, path); }

}  // namespace tabulon::compare
