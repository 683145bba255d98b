#include "simpletext/simple_text_actions.h"

#include <QAbstractButton>
#include <QPlainTextEdit>

#include "exchange/ui/control_table.h"
#include "exchange/ui/platform_services.h"
#include "simpletext/line_sets.h"
#include "simpletext/simple_text_box.h"

namespace tabulon::simpletext {
namespace {

struct SetButton {
    const char* name;
    SimpleTextActions::SetOperation operation;
};

const SetButton kSetButtons[] = {
    {"t_取交集", common_lines},
    {"t_取B减交集", b_without_a},
    {"t_取A减交集", a_without_b},
    {"t_取并集", merge_lines},
};

SimpleTextBox* take_box(QWidget* page, const char* name) {
    auto* memo = ui::find_control<QPlainTextEdit>(page, name);
    Q_ASSERT_X(memo, name, "edit box missing from the page");
    if (auto* box = qobject_cast<SimpleTextBox*>(memo)) return box;
    return replace_with_text_box(memo);
}

QAbstractButton* button(QWidget* page, const char* name) {
    auto* found = ui::find_control<QAbstractButton>(page, name);
    Q_ASSERT_X(found, name, "button missing from the page");
    return found;
}

// Writes text into box unless the box already holds it.
void write_if_changed(SimpleTextBox& box, const std::string& old_text, const std::string& text) {
    if (text != old_text) write_box(box, text);
}

}  // namespace

SimpleTextActions::SimpleTextActions(QWidget* page) : QObject(page) {
    box_a_ = take_box(page, "t_编辑框1");
    box_b_ = take_box(page, "t_编辑框2");
    box_result_ = take_box(page, "t_编辑框3");
    connect_buttons(page);
}

void SimpleTextActions::connect_buttons(QWidget* page) {
    for (const SetButton& set : kSetButtons) {
        const SetOperation operation = set.operation;
        connect(button(page, set.name), &QAbstractButton::clicked, this,
                [this, operation] { run_set_operation(operation); });
    }
    connect(button(page, "t_剔除表A重复行"), &QAbstractButton::clicked, this,
            [this] { remove_repeated_lines_of(box_a_); });
    connect(button(page, "t_剔除表B重复行"), &QAbstractButton::clicked, this,
            [this] { remove_repeated_lines_of(box_b_); });
    connect(button(page, "t_剔除结果表重复行"), &QAbstractButton::clicked, this,
            [this] { remove_repeated_lines_of(box_result_); });
    connect(button(page, "t_清空AB表"), &QAbstractButton::clicked, this, &SimpleTextActions::clear_boxes_a_and_b);
}

void SimpleTextActions::run_set_operation(SetOperation operation) {
    const std::string a = read_box(*box_a_);
    const std::string b = read_box(*box_b_);
    const BoxTexts boxes = operation(a, b);
    write_if_changed(*box_a_, a, boxes.a);
    write_if_changed(*box_b_, b, boxes.b);
    write_box(*box_result_, boxes.result);
    if (boxes.result_too_large) ui::platform_services().message(QStringLiteral("结果过大，无法显示"));
}

void SimpleTextActions::remove_repeated_lines_of(SimpleTextBox* box) {
    const std::string text = read_box(*box);
    write_if_changed(*box, text, remove_repeated_lines(text));
}

void SimpleTextActions::clear_boxes_a_and_b() {
    write_box(*box_a_, {});
    write_box(*box_b_, {});
}

}  // namespace tabulon::simpletext
