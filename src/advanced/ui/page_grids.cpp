// The editing rules of an advanced page's grids (structure, condition, update values, table to
// delete from), the operator hints and the column-name pickers.

#include <QListWidget>
#include <QPlainTextEdit>

#include "advanced/conditions.h"
#include "advanced/statements.h"
#include "advanced/type_names.h"
#include "advanced/ui/advanced_page.h"
#include "engine/bracketed_name.h"
#include "exchange/ui/flex_grid.h"

namespace tabulon::advanced {
namespace {

// Collects the text of every item in list order. An empty list gives an empty QStringList, which
// editable_list turns into a plain text cell.
QStringList list_entries(const QListWidget* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
    return entries;
}

// An editable drop-down of the entries: "|a|b", or a plain text cell when there are none.
QString editable_list(const QStringList& entries) {
    return entries.isEmpty() ? QString() : QStringLiteral("|") + entries.join('|');
}

}  // namespace

// Only column 1 (the data type) stays editable, with the type drop-down. A press in any other
// column is cancelled. In column 0 the press becomes a pick: "table.column" is appended to the
// result columns list, and the column reference is written into the update grid's current cell.
// Columns 2 and above are cancelled with no action.
void AdvancedPage::structure_before_edit(int row, int col, bool& cancel) {
    if (col == 1) {
        structure_grid_->set_col_combo_list(1, QString::fromUtf8(kTypeDropDown));
        return;
    }
    cancel = true;
    if (col != 0) return;
    // The table is the temporary name paired with the opened files' current row. It is empty when
    // no row is selected.
    const QString table = selected_temporary_name();
    const QString column = structure_grid_->text_matrix(row, 0);
    if (result_columns_) result_columns_->addItem(table + '.' + column);
    // Each target is skipped when its pointer is null. The update grid must also have a current
    // cell (col() >= 0) to receive the reference.
    if (update_grid_ && update_grid_->col() >= 0) {
        update_grid_->set_text_matrix(update_grid_->row(), update_grid_->col(),
                                      QString::fromStdString(advanced::column_reference(
                                          table.toStdString(), column.toStdString())));
    }
}

// Row 0 is the header, so row 1 is the first condition. Each column gets its own picker: column 0
// the link words, 1 the loaded temporary names, 2 that table's column names and 3 the operators.
// Column 4 stays a free cell with the hint for the row's operator.
void AdvancedPage::condition_before_edit(int row, int col, bool& cancel) {
    ui::FlexGrid* grid = condition_grid_;
    switch (col) {
        case 0:
            // The first condition has no link word.
            if (row == 1) cancel = true;
            else grid->set_col_combo_list(0, QString::fromUtf8(kLinkList));
            break;
        case 1: grid->set_col_combo_list(1, editable_list(list_entries(temporary_names_))); break;
        case 2: {
            // indexOf gives -1 when the cell names no loaded table. The status list then has no
            // current row.
            const int index = int(list_entries(temporary_names_).indexOf(grid->text_matrix(row, 1)));
            status_opened_files_->setCurrentRow(index);
            // The table's columns must reach column_names_ first, because the drop-down on the
            // next line is built from that list.
            show_loaded_table(status_opened_files_);
            grid->set_col_combo_list(2, editable_list(list_entries(column_names_)));
            break;
        }
        case 3: grid->set_col_combo_list(3, QString::fromUtf8(kOperatorList)); break;
        case 4: show_operator_hint(grid->text_matrix(row, 3)); break;
        default: break;
    }
}

void AdvancedPage::update_before_edit(int row, int col, bool& cancel) {
    // Row 1 column 0 picks the table to update, and its "=" in column 2 is written at the same
    // time. Rows added later get their "," and "=" from add_update_row.
    if (row == 1 && col == 0) {
        update_grid_->set_col_combo_list(0, editable_list(list_entries(temporary_names_)));
        update_grid_->set_text_matrix(1, 2, QStringLiteral("="));
        return;
    }
    // Later rows' "," and every "=" are fixed.
    if (col == 0 || col == 2) cancel = true;
}

// Only the first row's table cell gets a drop-down. Nothing is cancelled here, so other cells keep
// their default editing.
void AdvancedPage::delete_before_edit(int row, int col, bool&) {
    if (row == 1 && col == 0)
        delete_grid_->set_col_combo_list(0, editable_list(list_entries(temporary_names_)));
}

void AdvancedPage::show_operator_hint(const QString& op) {
    hint_box_->setPlainText(QString());
    hint_box_->setPlainText(QString::fromStdString(operator_hint(op.toStdString())));
}

// Builds a reference from the current temporary name and the clicked column name, each passed
// through engine::bracketed and joined by "!". The reference goes into the condition grid's
// current cell, and nothing happens when the grid has no current column.
void AdvancedPage::insert_column_reference(QListWidgetItem* item) {
    ui::FlexGrid* grid = condition_grid_;
    if (grid->col() < 0) return;
    const QListWidgetItem* table = temporary_names_->currentItem();
    const std::string table_name = table ? table->text().toStdString() : std::string();
    const QString reference = QString::fromStdString(engine::bracketed(table_name) + "!" +
                                                     engine::bracketed(item->text().toStdString()));
    grid->set_text_matrix(grid->row(), grid->col(), reference);
}

void AdvancedPage::add_condition_row() { condition_grid_->set_rows(condition_grid_->rows() + 1); }

// The old row count is the index of the new last row. For example, 3 rows become 4, and row 3 gets
// "," in column 0 and "=" in column 2.
void AdvancedPage::add_update_row() {
    const int row = update_grid_->rows();
    update_grid_->set_rows(row + 1);
    update_grid_->set_text_matrix(row, 0, QStringLiteral(","));
    update_grid_->set_text_matrix(row, 2, QStringLiteral("="));
}

// Deleting a QListWidgetItem also takes it out of its list widget.
void AdvancedPage::remove_result_column(QListWidgetItem* item) { delete item; }

}  // namespace tabulon::advanced
