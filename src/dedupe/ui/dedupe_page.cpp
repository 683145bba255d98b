/*
 * Builds the de-duplication tab from a static table of controls, each row giving a kind, a
 * designed name, a caption and a position and size. It then binds the page's typed pointers to
 * those controls by name and hands the page to a DedupePageActions, which wires the buttons.
 */
#include "dedupe/ui/dedupe_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "dedupe/ui/dedupe_page_actions.h"
#include "exchange/ui/captions.h"
#include "exchange/ui/control_table.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/small_widgets.h"

namespace tabulon::dedupe {
namespace {

using namespace tabulon::ui;
using K = ControlKind;
namespace cap = tabulon::ui::caption;

// Each row's designed name is the objectName its bind_control call below looks for, so a row and
// its lookup must be renamed together. The two dialog rows have no size; the header box starts
// hidden and 显示字段 starts disabled.
const ControlRow kControls[] = {
    {K::label, "去重复_当前状态", cap::kStatusStart, 20, 41, 704, 24},
    {K::button, "打开去重复", "打开表", 76, 97, 71, 32},
    {K::combo, "组合框5", "", 172, 105, 100, 20},
    {K::check_box, "选择框2", cap::kHeaderRow, 282, 88, 60, 52, start_hidden},
    {K::button, "去完全重复", "去除完全重复记录", 350, 93, 120, 32},
    {K::list, "列表框4", "", 76, 153, 248, 216},
    {K::check_box, "忽略空格框2", cap::kIgnoreBlanks, 332, 250, 100, 30},
    {K::check_box, "全半角框2", cap::kSameWidth, 332, 290, 100, 40},
    {K::label, "标签18",
     "\r\n    去除完全重复记录：所有列均重复的记录，才将被删除，只保留一条记录\r\n\r\n"
     "    去除完全重复记录可以不选择字段列，但需选择操作表名（下拉菜单）\r\n\r\n"
     "    去除所选字段重复项：所选字段列重复的记录，将被删除，只保留第一条记录\r\n\r\n"
     "    去除所选字段重复项需要选择操作表名——显示字段——在左边大表格中选中要操作的字段列，再进行操作",
     436, 153, 272, 216},
    {K::button, "读入重复表", "显示字段", 93, 383, 102, 32, start_disabled},
    {K::button, "去除所选重复", "去除所选字段重复项", 224, 383, 144, 32},
    {K::button, "清空全部2", cap::kClearAll, 512, 392, 176, 48},
    {K::dialog, "通用对话框3", cap::kSourceFilter, 0, 0, 0, 0},
    {K::dialog, "通用对话框4", "", 0, 0, 0, 0},
};

}  // namespace

DedupePage::DedupePage(QTabWidget* host) {
    setObjectName("高级选择夹1:3");
    add_design_page(host, this, QStringLiteral("excel、mdb去重复"));
    // The controls are built before any binding, since each binding finds its control by
    // objectName.
    build_controls(this, kControls);
    bind_control(this, status_label_, "去重复_当前状态");
    bind_control(this, open_button_, "打开去重复");
    bind_control(this, table_combo_, "组合框5");
    bind_control(this, header_check_box_, "选择框2");
    bind_control(this, remove_full_button_, "去完全重复");
    bind_control(this, field_list_, "列表框4");
    // Records repeated in several fields together: Ctrl and Shift pick more than one.
    field_list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    bind_control(this, ignore_blanks_box_, "忽略空格框2");
    bind_control(this, same_width_box_, "全半角框2");
    bind_control(this, show_fields_button_, "读入重复表");
    bind_control(this, remove_field_button_, "去除所选重复");
    bind_control(this, clear_all_button_, "清空全部2");
    bind_control(this, open_dialog_, "通用对话框3");
    bind_control(this, save_dialog_, "通用对话框4");
    // The actions object is parented to the page through its QObject(&page) base, so it lives as
    // long as the page and needs no other owner.
    new DedupePageActions(*this);
}

}  // namespace tabulon::dedupe
