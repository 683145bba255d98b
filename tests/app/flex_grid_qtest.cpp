// The grid of the advanced pages: header row 0, cell text, row counts, twips widths, clearing
// that keeps captions, rows and columns, the before-edit notice with its cancel flag, and the
// editable or pick-only drop-down lists.

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "exchange/ui/flex_grid.h"

using tabulon::ui::FlexGrid;

// Each private slot is one test that Qt Test runs in turn. A slot ending in _data supplies the
// rows for the slot of the same name without that ending. Throughout, the grid's own row numbers
// count the caption row as 0, while the table widget's rows start at the first data row, so grid
// row r is widget row r - 1.
class FlexGridTest : public QObject {
    Q_OBJECT
private slots:
    // Checks that a bar-separated format string sets both the column count and the row 0 captions,
    // and that rows can grow without losing cells.
    void cells_and_header_row() {
        FlexGrid grid;
        // Five captions give five columns. Spaces around a caption are kept as written, as the
        // read of text_matrix(0, 1) below shows.
        grid.set_format_string(QStringLiteral("连接条件| 选择表名 | 选择列名 | 选择条件 |输入自定义内容"));
        // The row count includes caption row 0, so 2 leaves a single data row, row 1.
        grid.set_rows(2);
        QCOMPARE(grid.cols(), 5);
        QCOMPARE(grid.rows(), 2);
        QCOMPARE(grid.text_matrix(0, 1), QStringLiteral(" 选择表名 "));
        grid.set_text_matrix(1, 3, QStringLiteral(">"));
        QCOMPARE(grid.text_matrix(1, 3), QStringLiteral(">"));
        QCOMPARE(grid.text_matrix(1, 4), QString());
        grid.set_rows(4);  // a row added keeps the others
        QCOMPARE(grid.rows(), 4);
        QCOMPARE(grid.text_matrix(1, 3), QStringLiteral(">"));
        QCOMPARE(grid.text_matrix(3, 0), QString());
        QCOMPARE(grid.text_matrix(9, 0), QString());  // outside the grid: empty, no crash
        // A write outside the grid is dropped rather than growing it: the row count stays 4.
        grid.set_text_matrix(9, 0, QStringLiteral("x"));
        QCOMPARE(grid.rows(), 4);
    }

    // clear_cells empties every data cell, but the row 0 captions and the row and column counts
    // survive.
    void clear_keeps_captions_rows_and_columns() {
        FlexGrid grid;
        grid.set_format_string(QStringLiteral("需更新的表|需操作的列|等于|更新的值"));
        grid.set_rows(3);
        grid.set_text_matrix(1, 0, QStringLiteral("1_1"));
        grid.set_text_matrix(2, 2, QStringLiteral("="));
        grid.clear_cells();
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.cols(), 4);
        QCOMPARE(grid.text_matrix(1, 0), QString());
        QCOMPARE(grid.text_matrix(2, 2), QString());
        QCOMPARE(grid.text_matrix(0, 0), QStringLiteral("需更新的表"));
    }

    // Pixels are twips divided by 15 and rounded to the nearest pixel: 1800 gives 120, 2200 gives
    // 146.67 and so 147, and 800 gives 53.33 and so 53.
    void widths_in_twips_data() {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("列名称 1800") << 1800 << 120;
        QTest::newRow("数据类型 2200") << 2200 << 147;
        QTest::newRow("字节长度 800") << 800 << 53;
    }

    void widths_in_twips() {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        FlexGrid grid;
        grid.set_cols(3);
        grid.set_col_width(1, twips);
        QCOMPARE(grid.columnWidth(1), pixels);
        // col_width reads back the pixel width times 15, so a setting of 2200 twips returns 2205,
        // not 2200.
        QCOMPARE(grid.col_width(1), pixels * 15);
    }

    // The handler connected below refuses only row 1, column 0. The other two rows check a
    // different column of the same row and the same column of another row.
    void before_edit_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("link cell of row 1 refused") << 1 << 0 << true;
        QTest::newRow("value cell allowed") << 1 << 4 << false;
        QTest::newRow("row 2 link cell allowed") << 2 << 0 << false;
    }

    void before_edit() {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, cancel);
        FlexGrid grid;
        grid.set_cols(5);
        grid.set_rows(3);
        grid.resize(600, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QList<QPair<int, int>> seen;
        // refuse is passed by reference and acts as the cancel flag. The handler also records
        // every notice so the test can count them and check their coordinates.
        connect(&grid, &FlexGrid::before_edit, &grid, [&](int r, int c, bool& refuse) {
            seen.append({r, c});
            refuse = r == 1 && c == 0;
        });
        // Moving the cursor in code must not raise before_edit.
        grid.set_current_cell(row, col);
        QVERIFY(seen.isEmpty());  // moving the cursor by program is not an edit
        // The widget needs an item before editItem can open an editor on it. Widget row row - 1 is
        // grid row row.
        grid.setItem(row - 1, col, new QTableWidgetItem);
        // When the handler cancels, the view logs this warning. ignoreMessage makes the test fail
        // if the warning does not appear.
        if (cancel) QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
        grid.editItem(grid.item(row - 1, col));
        // Exactly one notice arrives, and it carries grid coordinates, not widget ones.
        QCOMPARE(seen, (QList<QPair<int, int>>{{row, col}}));
        // An editor widget exists only when the edit was not cancelled.
        QCOMPARE(grid.indexWidget(grid.model()->index(row - 1, col)) != nullptr, !cancel);
        // The current cell is reported in grid coordinates, even after a refused edit.
        QCOMPARE(grid.row(), row);
        QCOMPARE(grid.col(), col);
    }

    // A leading bar makes the drop-down editable, and the empty text before that bar is not listed
    // as an item. Without a leading bar the list is pick-only. An empty list gives a plain text
    // editor.
    void combo_lists_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("leading bar: editable") << "|>|<|=|我要自己输入条件" << true
                                               << QStringList{">", "<", "=", "我要自己输入条件"};
        QTest::newRow("no bar: pick only") << "或者|并且" << false << QStringList{"或者", "并且"};
        QTest::newRow("empty list: plain text") << "" << true << QStringList{};
    }

    void combo_lists() {
        QFETCH(QString, list);
        QFETCH(bool, editable);
        QFETCH(QStringList, items);
        FlexGrid grid;
        grid.set_cols(2);
        grid.set_rows(2);
        grid.set_col_combo_list(1, list);
        // The list reads back exactly as it was set, leading bar included.
        QCOMPARE(grid.col_combo_list(1), list);
        grid.resize(400, 120);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setItem(0, 1, new QTableWidgetItem);
        grid.editItem(grid.item(0, 1));
        QWidget* editor = grid.indexWidget(grid.model()->index(0, 1));
        QVERIFY(editor);
        auto* combo = qobject_cast<QComboBox*>(editor);
        // With no items, the editor must be a line edit rather than a combo box.
        if (items.isEmpty()) {
            QVERIFY(!combo);
            QVERIFY(qobject_cast<QLineEdit*>(editor));
            return;
        }
        QVERIFY(combo);
        QCOMPARE(combo->isEditable(), editable);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
        QCOMPARE(shown, items);
    }

    // Cells and captions in the face of the window the grid lies in, at its size, whatever the
    // application's; rows high enough for that face.
    void grid_draws_in_the_window_face() {
        // The grid is made a child of a window whose font has a 12-pixel size. It must take that
        // face and size for both its cells and its header, and its default row height must exceed
        // the face's line height.
        QWidget window;
        QFont face = QApplication::font();
        face.setPixelSize(12);
        window.setFont(face);
        auto* grid = new FlexGrid(&window);
        QCOMPARE(grid->font().family(), face.family());
        QCOMPARE(QFontInfo(grid->font()).pixelSize(), 12);
        QCOMPARE(grid->horizontalHeader()->font().family(), face.family());
        QVERIFY(grid->verticalHeader()->defaultSectionSize() > grid->fontMetrics().height());
    }

    // A column is never narrower than its caption, however narrow it is set; a wider setting
    // stays as set.
    void columns_fit_their_captions() {
        // 1800 twips gives 120 pixels, which is wider than the caption and is kept. 300 twips
        // gives 20 pixels, which is narrower than the caption and is widened.
        FlexGrid grid;
        grid.set_format_string(QStringLiteral("列名称|数据类型|字节长度"));
        grid.set_col_width(0, 1800);
        grid.set_col_width(2, 300);
        const QFontMetrics metrics(grid.horizontalHeader()->font());
        QVERIFY(grid.columnWidth(2) > metrics.horizontalAdvance(QStringLiteral("字节长度")));
        QCOMPARE(grid.columnWidth(0), 120);
        grid.set_cols(4);
        grid.set_col_width(3, 150);
        // Setting a caption after the width also refits the column, so the 10-pixel width set
        // above grows to hold the new caption.
        grid.set_text_matrix(0, 3, QStringLiteral("输入自定义内容"));
        QVERIFY(grid.columnWidth(3) > metrics.horizontalAdvance(QStringLiteral("输入自定义内容")));
    }

    // One click opens a drop-down's list, below its row; also after another list was closed
    // without a pick, and after a pick.
    void one_click_opens_a_list_below_its_row() {
        // Column 0 is pick-only and column 1 is editable, so both kinds of drop-down are clicked
        // in turn.
        FlexGrid grid;
        grid.set_cols(2);
        grid.set_rows(4);
        grid.set_col_combo_list(0, QStringLiteral("或者|并且"));
        grid.set_col_combo_list(1, QStringLiteral("|>|<|=|我要自己输入条件"));
        grid.resize(400, 160);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Clicks the cell's centre once, then waits for a combo box editor whose list is visible.
        // It returns null if no list appears, or if the list's top lies above the cell's bottom
        // edge.
        const auto open_by_click = [&](int row, int col) -> QComboBox* {
            const QModelIndex index = grid.model()->index(row, col);
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
            QComboBox* combo = nullptr;
            const bool shown = QTest::qWaitFor([&] {
                combo = qobject_cast<QComboBox*>(grid.indexWidget(index));
                return combo && combo->view()->isVisible();
            });
            if (!shown) return nullptr;
            const int row_bottom = grid.viewport()->mapToGlobal(grid.visualRect(index).bottomLeft()).y();
            const int list_top = combo->view()->mapToGlobal(QPoint(0, 0)).y();
            if (list_top < row_bottom) qWarning("list top %d above the row's bottom %d", list_top, row_bottom);
            return list_top >= row_bottom ? combo : nullptr;
        };
        QComboBox* link = open_by_click(1, 0);
        QVERIFY(link);
        // Escape closes the list without a pick. The next single click must still open a list.
        QTest::keyClick(link->view(), Qt::Key_Escape);
        QTRY_VERIFY(!link->view()->isVisible());
        QComboBox* op = open_by_click(2, 1);
        QVERIFY(op);
        // Entry 2 of ">", "<", "=" is "=". The edit sits on widget row 2, which is grid row 3.
        op->view()->setCurrentIndex(op->model()->index(2, 0));
        QTest::keyClick(op->view(), Qt::Key_Return);
        QTRY_COMPARE(grid.text_matrix(3, 1), QStringLiteral("="));
        // A third single click after a pick must open a list again.
        QVERIFY(open_by_click(1, 0));
    }

    // A single click on a cell starts its edit once the double-click time has passed; a double
    // click is one edit, also when the handler refuses it.
    void clicks_start_one_edit() {
        // Counts before_edit notices. The handler refuses column 0, so a double click can be tried
        // on a refused cell.
        FlexGrid grid;
        grid.set_cols(2);
        grid.set_rows(3);
        grid.resize(400, 160);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        int edits = 0;
        connect(&grid, &FlexGrid::before_edit, &grid, [&](int, int col, bool& refuse) {
            ++edits;
            refuse = col == 0;
        });
        const QPoint plain = grid.visualRect(grid.model()->index(1, 1)).center();
        // A single click holds back its edit until the double-click time has passed. The count is
        // 0 straight after the click and becomes 1 only later.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, plain);
        QCOMPARE(edits, 0);
        QTRY_COMPARE(edits, 1);
        QTRY_VERIFY(grid.indexWidget(grid.model()->index(1, 1)) != nullptr);

        const QPoint refused = grid.visualRect(grid.model()->index(0, 0)).center();
        edits = 0;
        // After the double click the test waits past the double-click interval, so a delayed edit
        // from the first click would also have been counted. Exactly one notice must arrive, even
        // though it is refused.
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, refused);
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QCOMPARE(edits, 1);
    }

    // A drop-down opens its list when the edit starts by mouse, and a picked entry is the cell's
    // text at once; typed text is committed by Enter.
    void picking_and_enter_commit() {
        FlexGrid grid;
        grid.set_cols(2);
        grid.set_rows(2);
        grid.set_col_combo_list(0, QStringLiteral("或者|并且"));
        grid.resize(400, 120);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // An edit started by mouse opens the drop-down's list without a further click.
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 0)).center());
        QTRY_VERIFY(qobject_cast<QComboBox*>(grid.indexWidget(grid.model()->index(0, 0))));
        auto* combo = qobject_cast<QComboBox*>(grid.indexWidget(grid.model()->index(0, 0)));
        QTRY_VERIFY(combo->view()->isVisible());
        // Entry 1 is "并且". Return picks it, which writes it to grid row 1 at once and closes the
        // editor.
        combo->view()->setCurrentIndex(combo->model()->index(1, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QTRY_COMPARE(grid.text_matrix(1, 0), QStringLiteral("并且"));
        QTRY_VERIFY(grid.indexWidget(grid.model()->index(0, 0)) == nullptr);

        // Grid cell (1, 1) is widget cell (0, 1). Typing "2" on it starts the edit, and that key
        // becomes the first character, so after "88" and Enter the cell holds "288".
        grid.set_current_cell(1, 1);
        grid.activateWindow();
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_2);
        QWidget* editor = grid.indexWidget(grid.model()->index(0, 1));
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("88"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(grid.text_matrix(1, 1), QStringLiteral("288"));
    }

    // The highlight colour is the same when the grid is inactive, so the current cell stays marked
    // after focus leaves the grid.
    void current_cell_keeps_its_mark_without_focus() {
        FlexGrid grid;
        const QPalette colours = grid.palette();
        QCOMPARE(colours.color(QPalette::Inactive, QPalette::Highlight),
                 colours.color(QPalette::Active, QPalette::Highlight));
    }
};

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because a
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(FlexGridTest)
#include "flex_grid_qtest.moc"
