#pragma once
// The "dbf对比" page: two dBASE tables, the selection panel with its single-column buttons, the
// comparisons and the reset, all on the page itself.

#include <QWidget>

class QTabWidget;
class QListWidget;
class QPushButton;

namespace tabulon::ui {
class CommonDialog;
class DropDownCombo;
}  // namespace tabulon::ui

namespace tabulon::compare {

class DbfPage : public QWidget {
    Q_OBJECT
public:
    explicit DbfPage(QTabWidget* host = nullptr);

    // The controls the page's handlers work on, under their designed names.
    QPushButton* 按钮6 = nullptr;
    QPushButton* 按钮7 = nullptr;
    QPushButton* _t_去所选重复1 = nullptr;
    QListWidget* 列表框5 = nullptr;
    QListWidget* 列表框6 = nullptr;
    QListWidget* 列表框7 = nullptr;
    QPushButton* 按钮8 = nullptr;
    QPushButton* 按钮9 = nullptr;
    QPushButton* 按钮10 = nullptr;
    QPushButton* 按钮11 = nullptr;
    QPushButton* 按钮12 = nullptr;
    ui::DropDownCombo* 组合框7 = nullptr;
    ui::DropDownCombo* 组合框6 = nullptr;
    QPushButton* 取交集1 = nullptr;
    QPushButton* 取表一不含表二1 = nullptr;
    QPushButton* 取表二不含表一1 = nullptr;
    QPushButton* 清空全部1 = nullptr;
    ui::CommonDialog* 通用对话框5 = nullptr;
    ui::CommonDialog* 通用对话框6 = nullptr;
};

}  // namespace tabulon::compare
