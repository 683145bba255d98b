#pragma once
// The "自定义文本对比" page: two csv or delimited txt files loaded on step one ("第一步") with
// their column counts, the shared delimiter box and the selection panel; the comparisons and the
// reset on step two.

#include <QWidget>

class QTabWidget;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tabulon::ui {
class CommonDialog;
class DropDownCombo;
}  // namespace tabulon::ui

namespace tabulon::compare {

class CustomTextPage : public QWidget {
    Q_OBJECT
public:
    explicit CustomTextPage(QTabWidget* host = nullptr);

    // The controls the page's handlers work on, under their designed names.
    QTabWidget* 高级选择夹3 = nullptr;
    QLineEdit* 分隔符编辑框 = nullptr;
    QLineEdit* _t_编辑框1 = nullptr;
    QLineEdit* _t_编辑框2 = nullptr;
    QPushButton* _t_读入表一 = nullptr;
    QPushButton* _t_读入表二 = nullptr;
    QListWidget* _t_列表框5 = nullptr;
    QListWidget* _t_列表框6 = nullptr;
    QListWidget* _t_列表框7 = nullptr;
    QPushButton* _t_去所选重复 = nullptr;
    QPushButton* _t_按钮6 = nullptr;
    QPushButton* _t_按钮9 = nullptr;
    QPushButton* _t_清空结果 = nullptr;
    ui::DropDownCombo* _t_组合框7 = nullptr;
    ui::DropDownCombo* _t_组合框6 = nullptr;
    QPushButton* _t_取交集 = nullptr;
    QPushButton* _t_取表一不含表二 = nullptr;
    QPushButton* _t_取表二不含表一 = nullptr;
    QPushButton* _t_清空全部 = nullptr;
    ui::CommonDialog* _t_通用对话框1 = nullptr;
    ui::CommonDialog* _t_通用对话框2 = nullptr;
    ui::CommonDialog* _t_通用对话框3 = nullptr;
};

}  // namespace tabulon::compare
