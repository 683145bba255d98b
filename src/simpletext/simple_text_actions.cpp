/*
 * Wires the page's buttons to handlers that turn box texts into new box texts. The constructor
 * connects every button once, reading the page's control pointers through the friend access to
 * page_, so the page must have bound those pointers before this object is built. A set-operation
 * click reads A and B, runs one line_sets function and writes back only the boxes whose text
 * changed, plus the result box. The repeated-line buttons each clean one box, and the clear button
 * empties A and B.
 */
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

// Parenting to the page makes the page own and delete this object.
SimpleTextActions::SimpleTextActions(SimpleTextPage& page) : QObject(&page), page_(page) {
    connect_buttons();
}

void SimpleTextActions::connect_buttons() {
    // Pairs each set-operation button with the line_sets function its click runs through
    // run_set_operation.
    const struct {
        QPushButton* button;
        SetOperation operation;
    } set_buttons[] = {
        {page_.common_lines_button_, common_lines},
        {page_.b_without_a_button_, b_without_a},
        {page_.a_without_b_button_, a_without_b},
        {page_.merge_button_, merge_lines},
    };
    for (const auto& [button, operation] : set_buttons)
        connect(button, &QPushButton::clicked, this, [this, operation = operation] { run_set_operation(operation); });

    const struct {
        QPushButton* button;
        QPlainTextEdit* box;
    } repeat_buttons[] = {
        {page_.remove_repeats_a_button_, page_.box_a_},
        {page_.remove_repeats_b_button_, page_.box_b_},
        {page_.remove_repeats_result_button_, page_.result_box_},
    };
    for (const auto& [button, box] : repeat_buttons)
        connect(button, &QPushButton::clicked, this, [this, box = box] { remove_repeated_lines_of(box); });

    connect(page_.clear_a_and_b_button_, &QPushButton::clicked, this, &SimpleTextActions::clear_boxes_a_and_b);
}

void SimpleTextActions::run_set_operation(SetOperation operation) {
    const std::string a = read_box(*page_.box_a_);
    const std::string b = read_box(*page_.box_b_);
    // The operation gets copies, not moves, because a and b stay needed to tell which prepared
    // boxes changed.
    const BoxTexts boxes = operation(a, b);
    write_if_changed(*page_.box_a_, a, boxes.a);
    write_if_changed(*page_.box_b_, b, boxes.b);
    // Always written, so a previous result is cleared even when the new result is empty, as it is
    // when result_too_large is set.
    write_box(*page_.result_box_, boxes.result);
    if (boxes.result_too_large) ui::platform_services().message(QStringLiteral("结果过大，无法显示"));
}

void SimpleTextActions::remove_repeated_lines_of(QPlainTextEdit* box) {
    const std::string text = read_box(*box);
    // A text with no repeats that already ends in CR LF comes back identical, so the box is not
    // rewritten.
    write_if_changed(*box, text, remove_repeated_lines(text));
}

void SimpleTextActions::clear_boxes_a_and_b() {
    // Written as empty text rather than skipped, so the boxes are cleared even when they already
    // hold nothing visible.
    write_box(*page_.box_a_, {});
    write_box(*page_.box_b_, {});
}

}  // namespace tabulon::simpletext
