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

    // Opens path as table one, as if the user had chosen it in the page's open dialog.
    void open_table_one(const QString& path);

private:
    friend class ExcelMdbActions;

    // The controls, by role; their designed names are their objectNames.
    QLabel* status_label_ = nullptr;                 // 状态标签
    QLabel* counts_label_ = nullptr;                 // 统计标签, on step two
    QPushButton* open_one_button_ = nullptr;         // 打开表一
    QPushButton* open_two_button_ = nullptr;         // 打开表二
    ui::DropDownCombo* sheet_one_combo_ = nullptr;   // 组合框1
    ui::DropDownCombo* sheet_two_combo_ = nullptr;   // 组合框2
    QCheckBox* header_check_box_ = nullptr;          // 选择框1
    QPushButton* import_one_button_ = nullptr;       // 读入表一
    QPushButton* import_two_button_ = nullptr;       // 读入表二
    QLabel* table_one_file_ = nullptr;               // 表一文件
    QLabel* table_two_file_ = nullptr;               // 表二文件
    QListWidget* table_one_columns_ = nullptr;       // 列表框1
    QListWidget* table_two_columns_ = nullptr;       // 列表框2
    QListWidget* result_columns_ = nullptr;          // 列表框3
    QPushButton* add_all_one_button_ = nullptr;      // 按钮3 "》》"
    QPushButton* add_all_two_button_ = nullptr;      // 按钮4 "《《"
    QPushButton* clear_result_button_ = nullptr;     // 按钮5
    ui::DropDownCombo* key_one_combo_ = nullptr;     // 组合框3
    ui::DropDownCombo* key_two_combo_ = nullptr;     // 组合框4
    QPushButton* add_key_pair_button_ = nullptr;     // 增加对比列
    QListWidget* key_pairs_ = nullptr;               // 对比列表, on step two
    QCheckBox* ignore_blanks_box_ = nullptr;         // 忽略空格框 "忽略首尾空格"
    QCheckBox* same_width_box_ = nullptr;            // 全半角框 "全角半角视为相同"
    QPushButton* common_rows_button_ = nullptr;      // 取交集
    QPushButton* one_without_two_button_ = nullptr;  // 取表一不含表二
    QPushButton* two_without_one_button_ = nullptr;  // 取表二不含表一
    QPushButton* clear_all_button_ = nullptr;        // 清空全部
    ui::CommonDialog* open_dialog_ = nullptr;        // 通用对话框1, shared by both tables
    ui::CommonDialog* save_dialog_ = nullptr;        // 通用对话框2
};

}  // namespace tabulon::compare
