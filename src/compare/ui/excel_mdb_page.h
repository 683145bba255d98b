#pragma once
// The "excel、mdb对比" page: two workbook or Access tables loaded on step one ("第一步") with
// the result-column and key-column panel, the three comparisons and the reset on step two.

#include <QWidget>

class QTabWidget;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace tabulon::ui {
class CommonDialog;
class DropDownCombo;
}  // namespace tabulon::ui

namespace tabulon::compare {

class ExcelMdbPage : public QWidget {
    Q_OBJECT
public:
    // Adds itself to host (the quick-operations tab control) when one is given.
    explicit ExcelMdbPage(QTabWidget* host = nullptr);

    // The controls the page's handlers work on, under their designed names.
    QTabWidget* 高级选择夹2 = nullptr;
    QLabel* 状态标签 = nullptr;
    QPushButton* 打开表一 = nullptr;
    QPushButton* 打开表二 = nullptr;
    ui::DropDownCombo* 组合框1 = nullptr;
    ui::DropDownCombo* 组合框2 = nullptr;
    QCheckBox* 选择框1 = nullptr;
    QPushButton* 读入表一 = nullptr;
    QPushButton* 读入表二 = nullptr;
    QListWidget* 列表框1 = nullptr;
    QListWidget* 列表框2 = nullptr;
    QListWidget* 列表框3 = nullptr;
    QPushButton* 按钮3 = nullptr;
    QPushButton* 按钮4 = nullptr;
    QPushButton* 按钮5 = nullptr;
    ui::DropDownCombo* 组合框3 = nullptr;
    ui::DropDownCombo* 组合框4 = nullptr;
    QPushButton* 取交集 = nullptr;
    QPushButton* 取表一不含表二 = nullptr;
    QPushButton* 取表二不含表一 = nullptr;
    QPushButton* 清空全部 = nullptr;
    ui::CommonDialog* 通用对话框1 = nullptr;
    ui::CommonDialog* 通用对话框2 = nullptr;
};

}  // namespace tabulon::compare
