#pragma once
// Driving an advanced page as a user would, through its controls' designed names and the
// scripted platform: open and read a file, enter a grid cell, export.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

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

inline QStringList entries(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// "打开文件" with path answered in the open dialog, then the sheet (by position; -1 leaves the
// combo unchosen), the header box, the column count and delimiter, and "读入数据".
inline void open_and_read(advanced::AdvancedPage* page, ui::ScriptedPlatform& platform,
                          const QString& path, int sheet = -1, bool header = false,
                          const QString& count = QStringLiteral("1"), const QString& delimiter = QString()) {
    platform.answer_open(path);
    page->open_button->click();
    if (sheet >= 0) page->table_name_combo->setCurrentIndex(sheet);
    page->header_check_box->setChecked(header);
    page->column_count_box->setText(count);
    page->delimiter_box->setText(delimiter);
    page->read_button->click();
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
