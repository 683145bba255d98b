#pragma once
// The "dbf对比" page: two dBASE tables, the selection panel with its single-column buttons, the
// comparisons and the reset, all on the page itself.

#include <QWidget>

class QCheckBox;
class QTabWidget;
class QLabel;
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

    // Opens path as table one, as if the user had chosen it in the page's open dialog.
    void open_table_one(const QString& path);

private:
    friend class DbfActions;

    // The controls, by role; their designed names are their objectNames.
    QPushButton* import_one_button_ = nullptr;        // 按钮6 "导入dbf表一"
    QPushButton* import_two_button_ = nullptr;        // 按钮7 "导入dbf表二"
    QPushButton* dedupe_one_button_ = nullptr;        // _t_去所选重复1
    QLabel* table_one_file_ = nullptr;                // 表一文件1
    QLabel* table_two_file_ = nullptr;                // 表二文件1
    QListWidget* table_one_columns_ = nullptr;        // 列表框5
    QListWidget* result_columns_ = nullptr;           // 列表框6
    QListWidget* table_two_columns_ = nullptr;        // 列表框7
    QPushButton* add_selected_one_button_ = nullptr;  // 按钮8 "》"
    QPushButton* add_all_one_button_ = nullptr;       // 按钮9 "》》"
    QPushButton* add_selected_two_button_ = nullptr;  // 按钮10 "《"
    QPushButton* add_all_two_button_ = nullptr;       // 按钮11 "《《"
    QPushButton* clear_result_button_ = nullptr;      // 按钮12
    ui::DropDownCombo* key_one_combo_ = nullptr;      // 组合框7
    ui::DropDownCombo* key_two_combo_ = nullptr;      // 组合框6
    QPushButton* add_key_pair_button_ = nullptr;      // 增加对比列1
    QListWidget* key_pairs_ = nullptr;                // 对比列表1
    QCheckBox* ignore_blanks_box_ = nullptr;          // 忽略空格框1 "忽略首尾空格"
    QCheckBox* same_width_box_ = nullptr;             // 全半角框1 "全角半角视为相同"
    QPushButton* common_rows_button_ = nullptr;       // 取交集1
    QPushButton* one_without_two_button_ = nullptr;   // 取表一不含表二1
    QPushButton* two_without_one_button_ = nullptr;   // 取表二不含表一1
    QPushButton* clear_all_button_ = nullptr;         // 清空全部1
    ui::CommonDialog* open_dialog_ = nullptr;         // 通用对话框5, shared by both tables
    ui::CommonDialog* save_dialog_ = nullptr;         // 通用对话框6
};

}  // namespace tabulon::compare
