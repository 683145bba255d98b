#pragma once
// The "自定义文本对比" page: two csv or delimited txt files loaded on step one ("第一步") with
// their column counts, the shared delimiter box and the selection panel; the comparisons and the
// reset on step two.

#include <QWidget>

class QTabWidget;

namespace tabulon::compare {

class CustomTextPage : public QWidget {
    Q_OBJECT
public:
    explicit CustomTextPage(QTabWidget* host = nullptr);
};

}  // namespace tabulon::compare
