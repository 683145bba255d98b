/*
 * Builds the "自定义文本对比" page from a control table that has two step pages, then binds each designed
 * control to its field by objectName. After binding it hooks up the table-one de-duplication, the
 * page's actions and file drops on both import buttons. Every binding must come before the actions
 * are created, because their constructor reads these fields at once to connect them.
 */
#include "compare/ui/custom_text_page.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "compare/ui/custom_text_actions.h"
#include "dedupe/ui/table_one_dedupe.h"
#include "exchange/ui/captions.h"
#include "exchange/ui/control_table.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/file_drop.h"
#include "exchange/ui/small_widgets.h"

namespace tabulon::compare {
namespace {

using namespace tabulon::ui;
using K = ControlKind;
namespace cap = tabulon::ui::caption;

// These name page 0 and page 1 of the "高级选择夹3" tab row declared first in kControls. They use the
// same name:index form this page takes for itself in setObjectName.
constexpr const char* kStepOne = "高级选择夹3:0";
constexpr const char* kStepTwo = "高级选择夹3:1";

// Each row gives the kind, the designed name, the caption, then x, y, width, height, the flags and
// the step page that holds the control. The dialog rows give no page and no size, because they are
// components without a window. The open dialog carries the text filter and serves both tables; the
// save dialog starts with no filter.
const ControlRow kControls[] = {
    {K::tab_south, "高级选择夹3", "第一步|第二步", 10, 31, 736, 410},
    // Step one: delimiter, column counts, loading and the selection panel.
    {K::label, "_t_标签24",
     "支持csv及任意自定义分隔符的txt文件，如是多列txt文件，应先在此输入自定义分隔的字符，如 ,", 4, 17,
     665, 24, 0, kStepOne},
    {K::line_edit, "分隔符编辑框", "", 671, 19, 58, 20, 0, kStepOne},
    {K::label, "_t_标签25", "首先，应输入待读入表的列数，默认是1列，然后再点读入表", 66, 54, 539, 27, 0,
     kStepOne},
    {K::label, "_t_标签1", "列数", 16, 95, 24, 24, no_wrap, kStepOne},
    // The files read as table one and two, beside their column counts.
    {K::label, "_t_表一文件", "", 46, 93, 190, 18, no_wrap, kStepOne},
    {K::label, "_t_表二文件", "", 484, 93, 220, 18, no_wrap, kStepOne},
    {K::line_edit, "_t_编辑框1", "1", 14, 123, 30, 20, 0, kStepOne},
    {K::button, "_t_读入表一", "读入表一", 56, 113, 64, 32, 0, kStepOne},
    {K::check_box, "_t_选择框1", cap::kHeaderRow, 126, 116, 96, 30, 0, kStepOne},
    {K::list, "_t_列表框5", "", 11, 155, 100, 153, 0, kStepOne},
    {K::button, "_t_去所选重复", cap::kDedupeTableOne, 126, 154, 88, 32, 0, kStepOne},
    {K::button, "_t_按钮6", "》》", 131, 202, 80, 32, 0, kStepOne},
    {K::label, "_t_标签23", cap::kDoubleClickHint, 125, 244, 88, 61, 0, kStepOne},
    {K::label, "_t_结果表", "结果表", 248, 121, 64, 24, 0, kStepOne},
    {K::list, "_t_列表框6", "", 224, 155, 100, 153, 0, kStepOne},
    {K::button, "_t_按钮9", "《《", 344, 202, 80, 32, 0, kStepOne},
    {K::button, "_t_清空结果", cap::kClearResult, 344, 262, 80, 32, 0, kStepOne},
    {K::label, "_t_标签2", "列数", 454, 95, 24, 24, no_wrap, kStepOne},
    {K::line_edit, "_t_编辑框2", "1", 452, 123, 30, 20, 0, kStepOne},
    {K::button, "_t_读入表二", "读入表二", 493, 113, 64, 32, 0, kStepOne},
    {K::list, "_t_列表框7", "", 448, 155, 100, 153, 0, kStepOne},
    {K::label, "_t_标签22", cap::kKeyColumnOne, 144, 319, 160, 24, 0, kStepOne},
    {K::combo, "_t_组合框7", "", 144, 358, 160, 20, 0, kStepOne},
    {K::label, "_t_标签21", cap::kKeyColumnTwo, 378, 319, 160, 24, 0, kStepOne},
    {K::combo, "_t_组合框6", "", 378, 358, 160, 20, 0, kStepOne},
    {K::button, "_t_增加对比列", cap::kAddKeyPair, 546, 354, 84, 28, 0, kStepOne},
    {K::check_box, "_t_忽略空格框", cap::kIgnoreBlanks, 636, 314, 92, 30, 0, kStepOne},
    {K::check_box, "_t_全半角框", cap::kSameWidth, 636, 348, 92, 36, 0, kStepOne},
    // Step two: the comparisons, their pictures and the reset.
    {K::button, "_t_取交集", cap::kCommonRows, 24, 24, 107, 32, 0, kStepTwo},
    {K::button, "_t_取表一不含表二", cap::kOneWithoutTwo, 176, 24, 123, 32, 0, kStepTwo},
    {K::button, "_t_取表二不含表一", cap::kTwoWithoutOne, 340, 24, 123, 32, 0, kStepTwo},
    {K::venn_overlap, "标签27", "", 49, 66, 52, 30, 0, kStepTwo},
    {K::venn_a_only, "标签28", "", 214, 66, 52, 30, 0, kStepTwo},
    {K::venn_b_only, "标签29", "", 378, 66, 52, 30, 0, kStepTwo},
    {K::button, "_t_清空全部", cap::kClearAll, 516, 41, 176, 48, 0, kStepTwo},
    {K::label, "_t_对比列标签", cap::kKeyPairs, 24, 116, 300, 20, no_wrap, kStepTwo},
    {K::list, "_t_对比列表", "", 24, 140, 472, 120, 0, kStepTwo},
    {K::label, "_t_统计标签", "", 24, 272, 672, 48, 0, kStepTwo},
    // Components without a window.
    {K::dialog, "_t_通用对话框1", cap::kTextFilter, 0, 0, 0, 0},
    {K::dialog, "_t_通用对话框2", "", 0, 0, 0, 0},
    {K::dialog, "_t_通用对话框3", "", 0, 0, 0, 0},
};

}  // namespace

// build_controls has to run first, because every bind_control looks a control up by the name its
// row gave it.
CustomTextPage::CustomTextPage(QTabWidget* host) {
    setObjectName("高级选择夹1:1");
    add_design_page(host, this, QStringLiteral("自定义文本对比"));
    build_controls(this, kControls);
    bind_control(this, delimiter_box_, "分隔符编辑框");
    bind_control(this, column_count_one_box_, "_t_编辑框1");
    bind_control(this, column_count_two_box_, "_t_编辑框2");
    bind_control(this, import_one_button_, "_t_读入表一");
    bind_control(this, import_two_button_, "_t_读入表二");
    bind_control(this, table_one_file_, "_t_表一文件");
    bind_control(this, table_two_file_, "_t_表二文件");
    bind_control(this, table_one_columns_, "_t_列表框5");
    bind_control(this, result_columns_, "_t_列表框6");
    bind_control(this, table_two_columns_, "_t_列表框7");
    bind_control(this, dedupe_one_button_, "_t_去所选重复");
    bind_control(this, add_all_one_button_, "_t_按钮6");
    bind_control(this, add_all_two_button_, "_t_按钮9");
    bind_control(this, clear_result_button_, "_t_清空结果");
    bind_control(this, key_one_combo_, "_t_组合框7");
    bind_control(this, key_two_combo_, "_t_组合框6");
    bind_control(this, header_check_box_, "_t_选择框1");
    bind_control(this, add_key_pair_button_, "_t_增加对比列");
    bind_control(this, key_pairs_, "_t_对比列表");
    bind_control(this, ignore_blanks_box_, "_t_忽略空格框");
    bind_control(this, same_width_box_, "_t_全半角框");
    bind_control(this, common_rows_button_, "_t_取交集");
    bind_control(this, one_without_two_button_, "_t_取表一不含表二");
    bind_control(this, two_without_one_button_, "_t_取表二不含表一");
    bind_control(this, clear_all_button_, "_t_清空全部");
    bind_control(this, counts_label_, "_t_统计标签");
    bind_control(this, open_dialog_, "_t_通用对话框1");
    bind_control(this, save_dialog_, "_t_通用对话框2");
    // De-duplication shares the open dialog and works from the table-one column list, so both must
    // already be bound.
    dedupe::connect_table_one_dedupe(dedupe_one_button_, open_dialog_, table_one_columns_);
    // The actions are parented to this page through their QObject base, so Qt frees them with it.
    new CustomTextActions(*this);
    // Both import buttons take drops through the one open dialog that both tables share.
    ui::accept_file_drops(import_one_button_, open_dialog_);
    ui::accept_file_drops(import_two_button_, open_dialog_);
}

// It hands over the table-one import button with the shared dialog, so the file is loaded as table
// one and not table two.
void CustomTextPage::open_table_one(const QString& path) {
    ui::open_as_chosen(import_one_button_, open_dialog_, path);
}

}  // namespace tabulon::compare
