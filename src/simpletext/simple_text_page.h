#pragma once
// The "简单文本对比" page: two pasted single-column lists (表A, 表B), a result box, the
// repeated-line buttons and the four line-set buttons with their pictures.

#include <QWidget>

class QTabWidget;
class QPlainTextEdit;
class QPushButton;

namespace tabulon::simpletext {

class SimpleTextPage : public QWidget {
    Q_OBJECT
public:
    explicit SimpleTextPage(QTabWidget* host = nullptr);

private:
    friend class SimpleTextActions;

    // The controls, by role; their designed names are their objectNames.
    QPlainTextEdit* box_a_ = nullptr;                      // t_编辑框1, 表A
    QPlainTextEdit* box_b_ = nullptr;                      // t_编辑框2, 表B
    QPlainTextEdit* result_box_ = nullptr;                 // t_编辑框3, 结果表
    QPushButton* remove_repeats_a_button_ = nullptr;       // t_剔除表A重复行
    QPushButton* remove_repeats_b_button_ = nullptr;       // t_剔除表B重复行
    QPushButton* remove_repeats_result_button_ = nullptr;  // t_剔除结果表重复行
    QPushButton* clear_a_and_b_button_ = nullptr;          // t_清空AB表
    QPushButton* common_lines_button_ = nullptr;           // t_取交集 "取AB共有数"
    QPushButton* b_without_a_button_ = nullptr;            // t_取B减交集 "取B中不含A数"
    QPushButton* a_without_b_button_ = nullptr;            // t_取A减交集 "取A中不含B数"
    QPushButton* merge_button_ = nullptr;                  // t_取并集 "合并AB"
};

}  // namespace tabulon::simpletext
