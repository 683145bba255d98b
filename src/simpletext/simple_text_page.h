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

    // The controls the page's handlers work on, under their designed names.
    QPlainTextEdit* t_编辑框1 = nullptr;
    QPlainTextEdit* t_编辑框2 = nullptr;
    QPlainTextEdit* t_编辑框3 = nullptr;
    QPushButton* t_剔除表A重复行 = nullptr;
    QPushButton* t_剔除表B重复行 = nullptr;
    QPushButton* t_剔除结果表重复行 = nullptr;
    QPushButton* t_清空AB表 = nullptr;
    QPushButton* t_取交集 = nullptr;
    QPushButton* t_取B减交集 = nullptr;
    QPushButton* t_取A减交集 = nullptr;
    QPushButton* t_取并集 = nullptr;
};

}  // namespace tabulon::simpletext
