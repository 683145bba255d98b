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
//
// Boxes are read and written with read_box() and write_box() (simple_text_box.h), which turn the
// Qt box's line breaks into the CR LF line ends the routines expect and back.

#include <QObject>
#include <string>

class QPlainTextEdit;

namespace tabulon::simpletext {

class SimpleTextPage;
struct BoxTexts;

class SimpleTextActions : public QObject {
public:
    // Connects the page's seven buttons; the page owns the handlers.
    explicit SimpleTextActions(SimpleTextPage& page);

    using SetOperation = BoxTexts (*)(std::string a, std::string b);

private:
    void connect_buttons();
    void run_set_operation(SetOperation operation);
    void remove_repeated_lines_of(QPlainTextEdit* box);
    void clear_boxes_a_and_b();

    SimpleTextPage& page_;
};

}  // namespace tabulon::simpletext
