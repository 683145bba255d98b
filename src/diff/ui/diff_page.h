#pragma once
// The "表格变化对比" page: what changed between an old and a new version of a table. Step one
// ("第一步") opens and reads each version (any kind a comparison page reads); step two ("第二步")
// takes the key columns, the compared columns and the options, shows the counts of a run and
// saves the change report.

#include <QWidget>

class QTabWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tabulon::ui {
class CommonDialog;
class DropDownCombo;
}  // namespace tabulon::ui

namespace tabulon::diff {

class DiffPage : public QWidget {
    Q_OBJECT
public:
    // Adds itself to host (the quick-operations tab control) when one is given.
    explicit DiffPage(QTabWidget* host = nullptr);

    // Opens path as the old version, as if the user had chosen it in the page's open dialog.
    void open_old_version(const QString& path);

private:
    friend class DiffPageActions;

    // The controls, by role; their designed names are their objectNames.
    QLabel* status_label_ = nullptr;                // 变化_状态标签
    QLineEdit* delimiter_box_ = nullptr;            // 变化_分隔符编辑框
    QPushButton* open_old_button_ = nullptr;        // 打开旧版本
    QPushButton* open_new_button_ = nullptr;        // 打开新版本
    ui::DropDownCombo* old_sheet_combo_ = nullptr;  // 变化_组合框1
    ui::DropDownCombo* new_sheet_combo_ = nullptr;  // 变化_组合框2
    QCheckBox* old_header_box_ = nullptr;           // 选择框9
    QCheckBox* new_header_box_ = nullptr;           // 选择框10
    QPushButton* import_old_button_ = nullptr;      // 读入旧版本
    QPushButton* import_new_button_ = nullptr;      // 读入新版本
    QListWidget* old_columns_ = nullptr;            // 变化_列表框1
    QListWidget* new_columns_ = nullptr;            // 变化_列表框2
    QListWidget* key_columns_ = nullptr;            // 变化_关键列
    QListWidget* compared_columns_ = nullptr;       // 变化_对比列
    QCheckBox* trim_box_ = nullptr;                 // 变化_忽略首尾空格
    QCheckBox* width_box_ = nullptr;                // 变化_全角半角
    QCheckBox* case_box_ = nullptr;                 // 变化_忽略大小写
    QPushButton* run_button_ = nullptr;             // 开始对比
    QPushButton* save_button_ = nullptr;            // 保存变化报告
    QPlainTextEdit* counts_box_ = nullptr;          // 变化_结果框
    QPushButton* clear_all_button_ = nullptr;       // 变化_清空全部
    ui::CommonDialog* old_dialog_ = nullptr;        // 变化_通用对话框1
    ui::CommonDialog* new_dialog_ = nullptr;        // 变化_通用对话框2
    ui::CommonDialog* save_dialog_ = nullptr;       // 变化_通用对话框3
};

}  // namespace tabulon::diff
