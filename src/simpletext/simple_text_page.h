#pragma once
// The "简单文本对比" page: two pasted single-column lists (表A, 表B), a result box, the
// repeated-line buttons and the four line-set buttons with their pictures.

#include <QWidget>

class QTabWidget;

namespace tabulon::simpletext {

class SimpleTextPage : public QWidget {
    Q_OBJECT
public:
    explicit SimpleTextPage(QTabWidget* host = nullptr);
};

}  // namespace tabulon::simpletext
