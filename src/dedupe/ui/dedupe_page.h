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

private:
    friend class DedupePageActions;

    // The controls, by role; their designed names are their objectNames.
    QLabel* status_label_ = nullptr;              // 去重复_当前状态
    QPushButton* open_button_ = nullptr;          // 打开去重复 "打开表"
    ui::DropDownCombo* table_combo_ = nullptr;    // 组合框5
    QCheckBox* header_check_box_ = nullptr;       // 选择框2
    QPushButton* remove_full_button_ = nullptr;   // 去完全重复 "去除完全重复记录"
    QListWidget* field_list_ = nullptr;           // 列表框4, several fields may be selected
    QCheckBox* ignore_blanks_box_ = nullptr;      // 忽略空格框2 "忽略首尾空格"
    QCheckBox* same_width_box_ = nullptr;         // 全半角框2 "全角半角视为相同"
    QPushButton* show_fields_button_ = nullptr;   // 读入重复表 "显示字段"
    QPushButton* remove_field_button_ = nullptr;  // 去除所选重复 "去除所选字段重复项"
    QPushButton* clear_all_button_ = nullptr;     // 清空全部2
    ui::CommonDialog* open_dialog_ = nullptr;     // 通用对话框3
    ui::CommonDialog* save_dialog_ = nullptr;     // 通用对话框4
};

}  // namespace tabulon::dedupe
