#pragma once
// The click handlers of the "简单文本对比" page. Each reads the boxes it needs, calls one routine
// of line_sets.h and writes back the boxes whose text changed:
//
// - "取AB共有数", "取B中不含A数", "取A中不含B数", "合并AB": boxes A and B get their prepared text
//   (spaces removed, CR LF at the end) when it differs from what they hold, the result box gets
//   the result. A common-lines result too large to show leaves the result box empty and says
//   "结果过大，无法显示".
// - "剔除表A重复行", "剔除表B重复行", "剔除结果表重复行": the box gets its lines without repeats.
// - "清空AB表": boxes A and B are emptied; the result box keeps its content.

#include <QObject>
#include <string>

class QWidget;

namespace tabulon::simpletext {

class SimpleTextBox;
struct BoxTexts;

class SimpleTextActions : public QObject {
public:
    // Puts SimpleTextBox widgets in place of the page's three edit boxes (t_编辑框1, t_编辑框2,
    // t_编辑框3) and connects the page's seven buttons. page owns the handlers.
    explicit SimpleTextActions(QWidget* page);

    using SetOperation = BoxTexts (*)(std::string a, std::string b);

private:
    void connect_buttons(QWidget* page);
    void run_set_operation(SetOperation operation);
    void remove_repeated_lines_of(SimpleTextBox* box);
    void clear_boxes_a_and_b();

    SimpleTextBox* box_a_ = nullptr;
    SimpleTextBox* box_b_ = nullptr;
    SimpleTextBox* box_result_ = nullptr;
};

}  // namespace tabulon::simpletext
