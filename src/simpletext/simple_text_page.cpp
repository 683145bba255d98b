/*
 * Builds the page in a fixed order. It registers itself as a tab of host, creates the controls
 * listed in kControls, then swaps the three edit boxes for SimpleTextBox. Next it binds the member
 * pointers by designed name, and only then creates the actions object that connects the buttons.
 * Each step depends on the one before it: binding needs the final boxes, and the actions read the
 * bound pointers.
 */
#include "simpletext/simple_text_page.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "exchange/ui/control_table.h"
#include "simpletext/simple_text_actions.h"
#include "simpletext/simple_text_box.h"


namespace tabulon::simpletext {
namespace {

using namespace tabulon::ui;
using K = ControlKind;

// The designed names here are the keys that replace_with_text_boxes and bind_control look up, so
// renaming a row needs the same change in the constructor.
const ControlRow kControls[] = {
    {K::label, "t_表A", "表A", 95, 26, 42, 25},
    {K::memo, "t_编辑框1", "", 20, 58, 211, 224},
    {K::label, "t_表B", "表B", 330, 26, 47, 25},
    {K::memo, "t_编辑框2", "", 259, 58, 215, 224},
    {K::label, "t_结果表", "结果表", 555, 26, 62, 25},
    {K::memo, "t_编辑框3", "", 503, 58, 226, 224},
    {K::label, "t_总说明", "* 将需对比的单列数据分别复制粘贴进表A、表B，按所需按钮，即可按行进行对比 *", 99,
     295, 526, 18, no_wrap},
    {K::button, "t_剔除表A重复行", "剔除表A重复行", 106, 322, 91, 32},
    {K::button, "t_剔除表B重复行", "剔除表B重复行", 235, 321, 91, 32},
    {K::button, "t_剔除结果表重复行", "剔除结果表重复行", 363, 321, 104, 32},
    {K::button, "t_清空AB表", "清空AB表", 505, 320, 91, 32},
    {K::button, "t_取交集", "取AB共有数", 107, 368, 91, 32},
    {K::button, "t_取B减交集", "取B中不含A数", 234, 368, 91, 32},
    {K::button, "t_取A减交集", "取A中不含B数", 363, 368, 104, 32},
    {K::button, "t_取并集", "合并AB", 506, 368, 91, 32},
    {K::venn_overlap, "t_标签1", "", 128, 405, 52, 30},
    {K::venn_b_only, "t_标签2", "", 253, 405, 52, 30},
    {K::venn_a_only, "t_标签3", "", 390, 405, 52, 30},
    {K::venn_union, "t_标签4", "", 529, 405, 52, 30},
};

}  // namespace

SimpleTextPage::SimpleTextPage(QTabWidget* host) {
    setObjectName("高级选择夹1:0");
    add_design_page(host, this, QStringLiteral("简单文本对比"));
    build_controls(this, kControls);
    // Must precede binding: replacing deletes the original edit boxes, so pointers bound earlier
    // would dangle, while the replacements keep the names.
    replace_with_text_boxes(this, {"t_编辑框1", "t_编辑框2", "t_编辑框3"});
    bind_control(this, box_a_, "t_编辑框1");
    bind_control(this, box_b_, "t_编辑框2");
    bind_control(this, result_box_, "t_编辑框3");
    bind_control(this, remove_repeats_a_button_, "t_剔除表A重复行");
    bind_control(this, remove_repeats_b_button_, "t_剔除表B重复行");
    bind_control(this, remove_repeats_result_button_, "t_剔除结果表重复行");
    bind_control(this, clear_a_and_b_button_, "t_清空AB表");
    bind_control(this, common_lines_button_, "t_取交集");
    bind_control(this, b_without_a_button_, "t_取B减交集");
    bind_control(this, a_without_b_button_, "t_取A减交集");
    bind_control(this, merge_button_, "t_取并集");
    // Created last because its constructor connects through the pointers bound above; it is
    // parented to the page, which owns it.
    new SimpleTextActions(*this);
}

}  // namespace tabulon::simpletext
