#include "simpletext/simple_text_actions.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "exchange/ui/platform_services.h"
#include "simpletext/line_sets.h"
#include "simpletext/simple_text_box.h"
#include "simpletext/simple_text_page.h"

namespace tabulon::simpletext {
namespace {

// Writes text into box unless the box already holds it: a large box is not laid out again for
// nothing, and keeps its undo history.
void write_if_changed(QPlainTextEdit& box, const std::string& old_text, const std::string& text) {
    if (text != old_text) write_box(box, text);
}

}  // namespace

SimpleTextActions::SimpleTextActions(SimpleTextPage& page) : QObject(&page), page_(page) {
    connect_buttons();
}

void SimpleTextActions::connect_buttons() {
    const struct {
        QPushButton* button;
        SetOperation operation;
    } set_buttons[] = {
        {page_.t_取交集, common_lines},
        {page_.t_取B减交集, b_without_a},
        {page_.t_取A减交集, a_without_b},
        {page_.t_取并集, merge_lines},
    };
    for (const auto& [button, operation] : set_buttons)
        connect(button, &QPushButton::clicked, this, [this, operation = operation] { run_set_operation(operation); });

    const struct {
        QPushButton* button;
        QPlainTextEdit* box;
    } repeat_buttons[] = {
        {page_.t_剔除表A重复行, page_.t_编辑框1},
        {page_.t_剔除表B重复行, page_.t_编辑框2},
        {page_.t_剔除结果表重复行, page_.t_编辑框3},
    };
    for (const auto& [button, box] : repeat_buttons)
        connect(button, &QPushButton::clicked, this, [this, box = box] { remove_repeated_lines_of(box); });

    connect(page_.t_清空AB表, &QPushButton::clicked, this, &SimpleTextActions::clear_boxes_a_and_b);
}

void SimpleTextActions::run_set_operation(SetOperation operation) {
    const std::string a = read_box(*page_.t_编辑框1);
    const std::string b = read_box(*page_.t_编辑框2);
    const BoxTexts boxes = operation(a, b);
    write_if_changed(*page_.t_编辑框1, a, boxes.a);
    write_if_changed(*page_.t_编辑框2, b, boxes.b);
    write_box(*page_.t_编辑框3, boxes.result);
    if (boxes.result_too_large) ui::platform_services().message(QStringLiteral("结果过大，无法显示"));
}

void SimpleTextActions::remove_repeated_lines_of(QPlainTextEdit* box) {
    const std::string text = read_box(*box);
    write_if_changed(*box, text, remove_repeated_lines(text));
}

void SimpleTextActions::clear_boxes_a_and_b() {
    write_box(*page_.t_编辑框1, {});
    write_box(*page_.t_编辑框2, {});
}

}  // namespace tabulon::simpletext
