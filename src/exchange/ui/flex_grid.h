#pragma once
// The grid of the advanced pages (structure, condition, update-values and delete-table grids).
// It offers what those pages use of their grid control, in the control's own terms:
//  - rows and columns counted with the fixed header row: row 0 holds the captions, data rows are
//    1 … rows()-1; there are no fixed columns;
//  - text_matrix(row, col) for any cell, the header row included;
//  - the current cell (row(), col()), a data cell;
//  - a per-column drop-down list, col_combo_list: "a|b|c" lets the user pick an entry only,
//    "|a|b|c" (a leading bar) also lets the user type other text, "" means a plain text cell;
//  - column widths in twips, 15 twips to the pixel, a column never narrower than its header
//    caption;
//  - clear(): every data cell emptied, the header captions, rows and columns kept;
//  - before_edit(row, col, cancel): emitted just before a cell enters edit mode (a double click,
//    a click on the current cell, a key typed into it); a handler that sets cancel refuses it.
// Typed text is committed when the user presses Enter or leaves the cell.
//
// For mouse and keyboard alike: a single click on a cell starts its edit (once the time for a
// double click has passed, so a double click is still one edit), a drop-down opens its list
// below the cell at once when the edit starts by mouse, picking an entry commits it, and the
// current cell keeps its highlight while another control has the focus (the column-name lists
// write into it). Cells and captions are drawn in the window's face.

#include <QBasicTimer>
#include <QPersistentModelIndex>
#include <QTableWidget>

namespace tabulon::ui {

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    int rows() const { return rowCount() + 1; }
    void set_rows(int rows);
    int cols() const { return columnCount(); }
    void set_cols(int cols);

    QString text_matrix(int row, int col) const;
    void set_text_matrix(int row, int col, const QString& text);

    // The current data cell; row() is 0 and col() is -1 when there is none.
    int row() const { return currentRow() + 1; }
    int col() const { return currentColumn(); }
    void set_current_cell(int row, int col);

    QString col_combo_list(int col) const;
    void set_col_combo_list(int col, const QString& list);

    int col_width(int col) const;  // twips
    void set_col_width(int col, int twips);

    // The header captions from "a|b|c", which also sets the number of columns.
    void set_format_string(const QString& captions);

    void clear_cells();

signals:
    void before_edit(int row, int col, bool& cancel);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QStringList combo_lists_;
    QBasicTimer click_edit_;
    QPersistentModelIndex clicked_;
    bool double_clicked_ = false;  // the next release ends a double click
    int edits_asked_ = 0;          // before_edit notices sent so far
    bool by_click_ = false;        // the edit being started comes from a click

    void edit_by_click(const QModelIndex& index);
    void widen_to_caption(int col);
};

}  // namespace tabulon::ui
