#pragma once
// The three advanced pages, 高级查询, 高级更新 and 高级删除: one layout with three sets of control
// names. Step one ("第一步") loads files and shows a table's structure, step two ("第二步") holds
// the data status group and the condition grid, step three ("第三步") the export and the clear.

#include <QString>
#include <QWidget>

#include "formats/file_extension.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tabulon::ui {
class CommonDialog;
class DropDownCombo;
class FlexGrid;
}  // namespace tabulon::ui

namespace tabulon::advanced {

enum class AdvancedKind { query, update, remove };

// "高级查询", "高级更新" or "高级删除": the page key the shared routines take.
QString page_key(AdvancedKind kind);

class AdvancedPage : public QWidget {
    Q_OBJECT
public:
    // Adds itself to host (the main page container) when one is given.
    explicit AdvancedPage(AdvancedKind kind, QTabWidget* host = nullptr);

    AdvancedKind kind() const { return kind_; }

    // The update and delete pages use the query page's open and save dialogs (通用对话框7 and
    // 通用对话框8): the file last opened on any advanced page decides for all three. A page
    // standing alone keeps dialogs of its own.
    void share_dialogs_of(const AdvancedPage& query);

private:
    void connect_controls();

    // Step one: opening and reading files, the views of what is loaded (page_loading.cpp).
    void open_file();
    void read_file();
    // 第一行作表头 ticked or unticked: the workbook this page opened last may be read again the
    // other way (its table replaced under the same position).
    void header_box_clicked();
    bool last_opened_file_read() const;
    void show_file_kind_controls(FileKind kind);
    void show_loaded_table(QListWidget* clicked);
    void list_structure(const QString& table);
    void change_column_types();
    QString temporary_name_at(int index) const;
    QString selected_temporary_name() const;

    // The grids' editing rules, the hints and the column pickers (page_grids.cpp).
    void structure_before_edit(int row, int col, bool& cancel);
    void condition_before_edit(int row, int col, bool& cancel);
    void update_before_edit(int row, int col, bool& cancel);
    void delete_before_edit(int row, int col, bool& cancel);
    void show_operator_hint(const QString& op);
    void insert_column_reference(QListWidgetItem* item);
    void add_condition_row();
    void add_update_row();
    void remove_result_column(QListWidgetItem* item);

    // Step three: the operation and the page clear (page_export.cpp). What would refuse the
    // operation without a target (no table, conditions the engine cannot read) is told before
    // the save dialog asks for one.
    void export_last_result();
    void clear_page();
    // The table the operation exports: 高级查询, or the table named in the update or delete grid.
    QString result_table_name() const;

    AdvancedKind kind_;

    // The controls, by role (the designed names, their objectNames, differ from page to page).
    // Controls a page does not have stay nullptr.
    // Step one.
    QPushButton* open_button_ = nullptr;            // 按钮13 / 19 / 23 "打开文件"
    QPushButton* read_button_ = nullptr;            // 按钮14 / 18 / 22 "读入数据"
    QLabel* table_name_label_ = nullptr;            // cx选择表名1 / 3 / 5
    ui::DropDownCombo* table_name_combo_ = nullptr; // cx选择表名2 / 4 / 6
    QLabel* column_count_label_ = nullptr;          // cx列数1 / 3 / 5
    QLineEdit* column_count_box_ = nullptr;         // cx列数2 / 4 / 6
    QLabel* delimiter_label_ = nullptr;             // cx自定义分隔符1 / 3 / 5
    QLineEdit* delimiter_box_ = nullptr;            // cx自定义分隔符2 / 4 / 6
    QCheckBox* header_check_box_ = nullptr;         // 选择框3 / 5 / 7
    QCheckBox* text_header_check_box_ = nullptr;    // cx表头1 / 3 / 5, under the column count
    QListWidget* opened_files_ = nullptr;           // 列表框8 / 12 / 13
    ui::FlexGrid* structure_grid_ = nullptr;        // 超级表格1 / 3 / 6
    QPushButton* change_types_button_ = nullptr;    // 按钮15 / 17 / 21
    QListWidget* result_columns_ = nullptr;         // 列表框10 (query)
    QPushButton* clear_result_button_ = nullptr;    // 按钮16 (query)
    ui::FlexGrid* update_grid_ = nullptr;           // 超级表格5 (update)
    QPushButton* add_update_row_button_ = nullptr;  // 增加一列条件按钮2 (update)
    ui::FlexGrid* delete_grid_ = nullptr;           // 超级表格8 (delete)
    // Step two.
    QListWidget* status_opened_files_ = nullptr;    // 列表框11 / 15 / 18
    QListWidget* temporary_names_ = nullptr;        // 隐藏列表框 / 隐藏列表框1 / 隐藏列表框2
    QListWidget* column_names_ = nullptr;           // 列表框9 / 14 / 17
    ui::FlexGrid* condition_grid_ = nullptr;        // 超级表格2 / 4 / 7
    QPushButton* add_condition_button_ = nullptr;   // 增加一列条件按钮 / 1 / 3
    QCheckBox* skip_box_ = nullptr;                 // 选择框4 / 6 / 8
    QPlainTextEdit* hint_box_ = nullptr;            // 提示编辑框 / 1 / 2
    // Step three.
    QPushButton* export_button_ = nullptr;          // 按钮1 / 20 / 24 "导出最后结果"
    QPushButton* clear_all_button_ = nullptr;       // 清空全部3 / 4 / 5
    // The dialogs shared by the three pages lie on the query page.
    ui::CommonDialog* open_dialog_ = nullptr;       // 通用对话框7
    ui::CommonDialog* save_dialog_ = nullptr;       // 通用对话框8

    // The dialogs in use: the query page's (its own, or shared with the others), or unnamed ones
    // of a page standing alone.
    ui::CommonDialog* file_dialog_ = nullptr;
    ui::CommonDialog* export_dialog_ = nullptr;
    // The first file opened since the page was last cleared: the save dialog starts in its folder.
    QString first_source_;
};

}  // namespace tabulon::advanced
