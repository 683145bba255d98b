/*
 * Builds the "dbf对比" page from a flat control table and binds each designed control to its field
 * by objectName. After binding it hooks up the table-one de-duplication, the page's actions and
 * file drops on both import buttons. All controls sit on the page itself, with no step pages, and
 * one open dialog with the dBASE filter serves both tables.
 */
#include "compare/ui/dbf_page.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

#include "compare/ui/dbf_actions.h"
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

// Each row gives the kind, the designed name, the caption, then x, y, width and height. No row
// names a step page, so every control is placed directly on this page. The long label uses \r\n
// pairs for its line breaks. The two dialogs have no size because they have no window of their
// own.
const ControlRow kControls[] = {
    {K::button, "按钮6", "导入dbf表一", 218, 45, 80, 32},
    {K::button, "按钮7", "导入dbf表二", 642, 45, 80, 32},
    {K::button, "_t_去所选重复1", cap::kDedupeTableOne, 312, 80, 88, 32},
    {K::label, "标签26",
     "\r\n    DBF格式支持说明：\r\n\r\n"
     "    1.支持Dbase/foxbase的dbf文件\r\n\r\n"
     "    2.对于 foxpro/VFP 的dbf文件，可以用VFP打开，使用“文件-导出”功能，导出为dBASE IV 或 dBASE III "
     "类型即可。",
     11, 94, 168, 203},
    // The files read as table one and two, over their column lists.
    {K::label, "表一文件1", "", 195, 78, 110, 18, no_wrap},
    {K::label, "表二文件1", "", 632, 78, 110, 18, no_wrap},
    {K::label, "标签7", "表一", 216, 96, 80, 24},
    {K::list, "列表框5", "", 195, 121, 100, 153},
    {K::button, "按钮8", "》", 316, 124, 80, 32},
    {K::button, "按钮9", "》》", 315, 168, 80, 32},
    {K::label, "标签16", cap::kDoubleClickHint, 307, 210, 88, 61},
    {K::label, "标签22", "结果表", 416, 96, 80, 24},
    {K::list, "列表框6", "", 408, 121, 100, 153},
    {K::button, "按钮10", "《", 528, 124, 80, 32},
    {K::button, "按钮11", "《《", 528, 168, 80, 32},
    {K::button, "按钮12", cap::kClearResult, 529, 229, 80, 32},
    {K::label, "标签23", "表二", 640, 96, 80, 24},
    {K::list, "列表框7", "", 632, 121, 100, 153},
    {K::label, "标签25", cap::kKeyColumnOne, 224, 288, 160, 24},
    {K::combo, "组合框7", "", 224, 319, 160, 20},
    {K::label, "标签24", cap::kKeyColumnTwo, 464, 284, 160, 24},
    {K::combo, "组合框6", "", 464, 319, 160, 20},
    {K::check_box, "忽略空格框1", cap::kIgnoreBlanks, 632, 278, 112, 30},
    {K::button, "增加对比列1", cap::kAddKeyPair, 634, 314, 84, 28},
    {K::check_box, "全半角框1", cap::kSameWidth, 632, 348, 112, 34},
    {K::label, "对比列标签1", cap::kKeyPairs, 14, 300, 200, 18, no_wrap},
    {K::list, "对比列表1", "", 11, 320, 204, 36},
    {K::button, "取交集1", cap::kCommonRows, 36, 359, 107, 32},
    {K::button, "取表一不含表二1", cap::kOneWithoutTwo, 188, 359, 123, 32},
    {K::button, "取表二不含表一1", cap::kTwoWithoutOne, 352, 359, 123, 32},
    {K::venn_overlap, "标签33", "", 64, 402, 52, 30},
    {K::venn_a_only, "标签34", "", 224, 402, 52, 30},
    {K::venn_b_only, "标签35", "", 388, 402, 52, 30},
    {K::button, "清空全部1", cap::kClearAll, 535, 386, 176, 48},
    {K::dialog, "通用对话框5", cap::kDbfFilter, 0, 0, 0, 0},
    {K::dialog, "通用对话框6", "", 0, 0, 0, 0},
};

}  // namespace

DbfPage::DbfPage(QTabWidget* host) {
    // This uses the same name:index form as the other comparison pages; this page's index is 4.
    setObjectName("高级选择夹1:4");
    add_design_page(host, this, QStringLiteral("dbf对比"));
    // All controls must exist before the bind_control calls below, because each call finds its
    // control by name.
    build_controls(this, kControls);
    bind_control(this, import_one_button_, "按钮6");
    bind_control(this, import_two_button_, "按钮7");
    bind_control(this, dedupe_one_button_, "_t_去所选重复1");
    bind_control(this, table_one_file_, "表一文件1");
    bind_control(this, table_two_file_, "表二文件1");
    bind_control(this, table_one_columns_, "列表框5");
    bind_control(this, result_columns_, "列表框6");
    bind_control(this, table_two_columns_, "列表框7");
    bind_control(this, add_selected_one_button_, "按钮8");
    bind_control(this, add_all_one_button_, "按钮9");
    bind_control(this, add_selected_two_button_, "按钮10");
    bind_control(this, add_all_two_button_, "按钮11");
    bind_control(this, clear_result_button_, "按钮12");
    bind_control(this, key_one_combo_, "组合框7");
    bind_control(this, key_two_combo_, "组合框6");
    bind_control(this, add_key_pair_button_, "增加对比列1");
    bind_control(this, key_pairs_, "对比列表1");
    bind_control(this, ignore_blanks_box_, "忽略空格框1");
    bind_control(this, same_width_box_, "全半角框1");
    bind_control(this, common_rows_button_, "取交集1");
    bind_control(this, one_without_two_button_, "取表一不含表二1");
    bind_control(this, two_without_one_button_, "取表二不含表一1");
    bind_control(this, clear_all_button_, "清空全部1");
    bind_control(this, open_dialog_, "通用对话框5");
    bind_control(this, save_dialog_, "通用对话框6");
    // De-duplication shares the dBASE open dialog and reads the table-one column list, so both
    // must already be bound.
    dedupe::connect_table_one_dedupe(dedupe_one_button_, open_dialog_, table_one_columns_);
    // This comes after every binding, because the actions' constructor connects to these fields at
    // once; the actions are parented to this page.
    new DbfActions(*this);
    // Both import buttons take drops through the same open dialog that both tables share.
    ui::accept_file_drops(import_one_button_, open_dialog_);
    ui::accept_file_drops(import_two_button_, open_dialog_);
}

// Passing the table-one import button makes the file load as table one and not table two.
void DbfPage::open_table_one(const QString& path) { ui::open_as_chosen(import_one_button_, open_dialog_, path); }

}  // namespace tabulon::compare
