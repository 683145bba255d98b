#pragma once
// The "excel、mdb去重复" page: one workbook or Access table opened, its fields listed, and
// records repeated in every column or in one chosen field removed into a new file.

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

namespace tabulon::dedupe {

class DedupePage : public QWidget {
    Q_OBJECT
public:
    explicit DedupePage(QTabWidget* host = nullptr);

    // The controls the page's handlers work on, under their designed names.
    QLabel* 去重复_当前状态 = nullptr;
    QPushButton* 打开去重复 = nullptr;
    ui::DropDownCombo* 组合框5 = nullptr;
    QCheckBox* 选择框2 = nullptr;
    QPushButton* 去完全重复 = nullptr;
    QListWidget* 列表框4 = nullptr;
    QPushButton* 读入重复表 = nullptr;
    QPushButton* 去除所选重复 = nullptr;
    QPushButton* 清空全部2 = nullptr;
    ui::CommonDialog* 通用对话框3 = nullptr;
    ui::CommonDialog* 通用对话框4 = nullptr;
};

}  // namespace tabulon::dedupe
