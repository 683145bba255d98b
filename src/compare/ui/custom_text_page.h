#pragma once
// The "自定义文本对比" page: two csv or delimited txt files loaded on step one ("第一步") with
// their column counts, the shared delimiter box, the "第一行作表头" box (a file's first line
// then names its columns) and the selection panel; the comparisons and the
// reset on step two.

#include <QWidget>

class QCheckBox;
class QTabWidget;
class QLabel;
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

    // Opens path as table one, as if the user had chosen it in the page's open dialog.
    void open_table_one(const QString& path);

private:
    friend class CustomTextActions;

    // The controls, by role; their designed names are their objectNames.
    QLineEdit* delimiter_box_ = nullptr;             // 分隔符编辑框, shared by both tables
    QLabel* counts_label_ = nullptr;                 // _t_统计标签, on step two
    QLineEdit* column_count_one_box_ = nullptr;      // _t_编辑框1
    QLineEdit* column_count_two_box_ = nullptr;      // _t_编辑框2
    QPushButton* import_one_button_ = nullptr;       // _t_读入表一
    QPushButton* import_two_button_ = nullptr;       // _t_读入表二
    QLabel* table_one_file_ = nullptr;               // _t_表一文件
    QLabel* table_two_file_ = nullptr;               // _t_表二文件
    QListWidget* table_one_columns_ = nullptr;       // _t_列表框5
    QListWidget* result_columns_ = nullptr;          // _t_列表框6
    QListWidget* table_two_columns_ = nullptr;       // _t_列表框7
    QPushButton* dedupe_one_button_ = nullptr;       // _t_去所选重复
    QPushButton* add_all_one_button_ = nullptr;      // _t_按钮6 "》》"
    QPushButton* add_all_two_button_ = nullptr;      // _t_按钮9 "《《"
    QPushButton* clear_result_button_ = nullptr;     // _t_清空结果
    ui::DropDownCombo* key_one_combo_ = nullptr;     // _t_组合框7
    ui::DropDownCombo* key_two_combo_ = nullptr;     // _t_组合框6
    QCheckBox* header_check_box_ = nullptr;          // _t_选择框1 "第一行作表头", for both tables
    QPushButton* add_key_pair_button_ = nullptr;     // _t_增加对比列
    QListWidget* key_pairs_ = nullptr;               // _t_对比列表, on step two
    QCheckBox* ignore_blanks_box_ = nullptr;         // _t_忽略空格框 "忽略首尾空格"
    QCheckBox* same_width_box_ = nullptr;            // _t_全半角框 "全角半角视为相同"
    QPushButton* common_rows_button_ = nullptr;      // _t_取交集
    QPushButton* one_without_two_button_ = nullptr;  // _t_取表一不含表二
    QPushButton* two_without_one_button_ = nullptr;  // _t_取表二不含表一
    QPushButton* clear_all_button_ = nullptr;        // _t_清空全部
    ui::CommonDialog* open_dialog_ = nullptr;        // _t_通用对话框1, shared by both tables
    ui::CommonDialog* save_dialog_ = nullptr;        // _t_通用对话框2
};

}  // namespace tabulon::compare
