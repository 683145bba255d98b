#pragma once
// Driving an advanced page as a user would, through its controls' designed names and the
// scripted platform: open and read a file, enter a grid cell, export.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <array>

#include "advanced/ui/advanced_page.h"
#include "exchange/ui/flex_grid.h"
#include "exchange/ui/small_widgets.h"
#include "exchange/ui/scripted_platform.h"

namespace tabulon::advanced_test {

template <class T>
T* control(QWidget* page, const char* name) {
    T* found = page->findChild<T*>(QString::fromUtf8(name));
    if (!found) qFatal("no control %s", name);
    return found;
}

using advanced::AdvancedPage;

// A control by its designed name on the query, update and delete page (nullptr: the page has no
// such control, and none is looked for).
template <class T>
T* role(AdvancedPage* page, const std::array<const char*, 3>& names) {
    const char* name = names[static_cast<int>(page->kind())];
    return name ? control<T>(page, name) : nullptr;
}

// The controls the tests drive, by role.
namespace controls {
inline QTabWidget* steps(AdvancedPage* page) { return role<QTabWidget>(page, {"高级选择夹4", "高级选择夹5", "高级选择夹6"}); }
inline QPushButton* open_button(AdvancedPage* page) { return role<QPushButton>(page, {"按钮13", "按钮19", "按钮23"}); }
inline QPushButton* read_button(AdvancedPage* page) { return role<QPushButton>(page, {"按钮14", "按钮18", "按钮22"}); }
inline QComboBox* table_name_combo(AdvancedPage* page) { return role<QComboBox>(page, {"cx选择表名2", "cx选择表名4", "cx选择表名6"}); }
inline QLineEdit* column_count_box(AdvancedPage* page) { return role<QLineEdit>(page, {"cx列数2", "cx列数4", "cx列数6"}); }
inline QLineEdit* delimiter_box(AdvancedPage* page) { return role<QLineEdit>(page, {"cx自定义分隔符2", "cx自定义分隔符4", "cx自定义分隔符6"}); }
inline QCheckBox* header_check_box(AdvancedPage* page) { return role<QCheckBox>(page, {"选择框3", "选择框5", "选择框7"}); }
inline QCheckBox* text_header_check_box(AdvancedPage* page) { return role<QCheckBox>(page, {"cx表头1", "cx表头3", "cx表头5"}); }
inline QListWidget* opened_files(AdvancedPage* page) { return role<QListWidget>(page, {"列表框8", "列表框12", "列表框13"}); }
inline ui::FlexGrid* structure_grid(AdvancedPage* page) { return role<ui::FlexGrid>(page, {"超级表格1", "超级表格3", "超级表格6"}); }
inline QPushButton* change_types_button(AdvancedPage* page) { return role<QPushButton>(page, {"按钮15", "按钮17", "按钮21"}); }
inline QListWidget* result_columns(AdvancedPage* page) { return role<QListWidget>(page, {"列表框10", nullptr, nullptr}); }
inline ui::FlexGrid* update_grid(AdvancedPage* page) { return role<ui::FlexGrid>(page, {nullptr, "超级表格5", nullptr}); }
inline QPushButton* add_update_row_button(AdvancedPage* page) { return role<QPushButton>(page, {nullptr, "增加一列条件按钮2", nullptr}); }
inline ui::FlexGrid* delete_grid(AdvancedPage* page) { return role<ui::FlexGrid>(page, {nullptr, nullptr, "超级表格8"}); }
inline QListWidget* status_opened_files(AdvancedPage* page) { return role<QListWidget>(page, {"列表框11", "列表框15", "列表框18"}); }
inline QListWidget* temporary_names(AdvancedPage* page) { return role<QListWidget>(page, {"隐藏列表框", "隐藏列表框1", "隐藏列表框2"}); }
inline QListWidget* column_names(AdvancedPage* page) { return role<QListWidget>(page, {"列表框9", "列表框14", "列表框17"}); }
inline ui::FlexGrid* condition_grid(AdvancedPage* page) { return role<ui::FlexGrid>(page, {"超级表格2", "超级表格4", "超级表格7"}); }
inline QPushButton* add_condition_button(AdvancedPage* page) { return role<QPushButton>(page, {"增加一列条件按钮", "增加一列条件按钮1", "增加一列条件按钮3"}); }
inline QCheckBox* skip_box(AdvancedPage* page) { return role<QCheckBox>(page, {"选择框4", "选择框6", "选择框8"}); }
inline QPlainTextEdit* hint_box(AdvancedPage* page) { return role<QPlainTextEdit>(page, {"提示编辑框", "提示编辑框1", "提示编辑框2"}); }
inline QPushButton* export_button(AdvancedPage* page) { return role<QPushButton>(page, {"按钮1", "按钮20", "按钮24"}); }
inline QPushButton* clear_all_button(AdvancedPage* page) { return role<QPushButton>(page, {"清空全部3", "清空全部4", "清空全部5"}); }
}  // namespace controls
using namespace controls;

inline QStringList entries(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// "打开文件" with path answered in the open dialog, then the sheet (by position; -1 keeps the
// one opening chose, the first), the header box (a sheet's or a text file's), the column count
// and delimiter, and "读入数据".
inline void open_and_read(AdvancedPage* page, ui::ScriptedPlatform& platform,
                          const QString& path, int sheet = -1, bool header = false,
                          const QString& count = QStringLiteral("1"), const QString& delimiter = QString()) {
    platform.answer_open(path);
    open_button(page)->click();
    if (sheet >= 0) table_name_combo(page)->setCurrentIndex(sheet);
    header_check_box(page)->setChecked(header);
    text_header_check_box(page)->setChecked(header);
    column_count_box(page)->setText(count);
    delimiter_box(page)->setText(delimiter);
    read_button(page)->click();
}

// Starts the edit of a cell as a click would (the page's before-edit rules run), then leaves
// the cell without changing it. Returns whether the edit was allowed.
inline bool enter_cell(ui::FlexGrid* grid, int row, int col) {
    if (!grid->item(row - 1, col)) grid->set_text_matrix(row, col, QString());
    grid->set_current_cell(row, col);
    grid->editItem(grid->item(row - 1, col));
    QWidget* editor = grid->indexWidget(grid->model()->index(row - 1, col));
    if (!editor) return false;
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    return true;
}

// Sets the cells of one grid row from col 0 on.
inline void fill_row(ui::FlexGrid* grid, int row, const QStringList& cells) {
    if (grid->rows() <= row) grid->set_rows(row + 1);
    for (int col = 0; col < cells.size(); ++col) grid->set_text_matrix(row, col, cells[col]);
}

}  // namespace tabulon::advanced_test
