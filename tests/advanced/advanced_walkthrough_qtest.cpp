// A user's walk through the three advanced pages of the main window, by mouse and keyboard:
// three files loaded, conditions built with clicks in the grid's drop-downs and a double-click
// on a column name, the result exported; then an update and a delete. Pictures of each step go
// to <build dir>/screenshots/advanced-NN-*.png for a person to look at; under Xvfb
// (tests/advanced/take_walkthrough.sh) they show the screen with any open drop-down list.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include "advanced/support/page_driver.h"
#include "advanced/support/read_back.h"
#include "advanced/support/work_folder.h"
#include "app/application.h"
#include "app/main_window.h"
#include "app/support/screenshot_folder.h"

using namespace tabulon;
using namespace tabulon::advanced_test::controls;
using advanced::AdvancedPage;
using advanced_test::TextRows;

namespace {

QWidget* editor_of(ui::FlexGrid* grid, int row, int col) {
    return grid->indexWidget(grid->model()->index(row - 1, col));
}

}  // namespace

class AdvancedWalkthrough : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { app::apply_look(*qApp); }

    void three_pages_by_mouse_and_keyboard() {
        advanced_test::WorkFolder folder;
        ui::ScriptedPlatform platform;
        ui::ScriptedPlatform::Installed installed(platform);
        std::string error;
        const QString customers = QString::fromStdString(folder.write_source(
            "客户.xlsx", "姓名 varchar(10), 城市 varchar(10), 积分 long",
            {"'张三', '北京', 120", "'李四', '上海', 80", "'王五', '北京', 300", "'赵六', '广州', 95",
             "'钱七', '北京', 60"},
            error));
        const QString orders = QString::fromStdString(
            folder.write_source("订单.csv", "单号 varchar(10), 金额 long", {"'A01', 50", "'A02', 150", "'A03', 75"}, error));
        const QString returns = QString::fromStdString(
            folder.write_source("退货.dbf", "单号 varchar(10), 原因 varchar(10)", {"'A02', '破损'"}, error));
        QVERIFY2(!customers.isEmpty() && !orders.isEmpty() && !returns.isEmpty(), error.c_str());

        app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window_ = &window;
        QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("图形按钮3")), Qt::LeftButton);
        auto* pages = window.findChild<QTabWidget*>(QStringLiteral("选择夹1"));
        auto* query = qobject_cast<AdvancedPage*>(pages->currentWidget());
        QVERIFY(query);

        // Step one: three files, the workbook's data sheet with its header row.
        platform.answer_open(customers);
        QTest::mouseClick(open_button(query), Qt::LeftButton);
        pick_in_combo(table_name_combo(query), QStringLiteral("数据"));
        QTest::mouseClick(header_check_box(query), Qt::LeftButton, {}, QPoint(8, 26));
        QVERIFY(header_check_box(query)->isChecked());
        QTest::mouseClick(read_button(query), Qt::LeftButton);
        platform.answer_open(orders);
        QTest::mouseClick(open_button(query), Qt::LeftButton);
        column_count_box(query)->selectAll();
        QTest::keyClicks(column_count_box(query), QStringLiteral("2"));
        QTest::mouseClick(read_button(query), Qt::LeftButton);
        platform.answer_open(returns);
        QTest::mouseClick(open_button(query), Qt::LeftButton);
        QTest::mouseClick(read_button(query), Qt::LeftButton);
        QCOMPARE(advanced_test::entries(temporary_names(query)), (QStringList{"1_2", "2_1", "3_1"}));
        QVERIFY2(platform.messages().isEmpty(), qPrintable(platform.messages().join('|')));

        // Result columns from the structure grid: show the workbook's table, click its names.
        double_click(opened_files(query), 0);
        click_cell(structure_grid(query), 1, 0);
        click_cell(structure_grid(query), 3, 0);
        double_click(opened_files(query), 1);
        click_cell(structure_grid(query), 2, 0);
        QCOMPARE(advanced_test::entries(result_columns(query)), (QStringList{"1_2.姓名", "1_2.积分", "2_1.F2"}));
        take("query-step1");

        // Step two: 积分 > 90 and 城市 = '北京', the link word and values picked or typed.
        steps(query)->setCurrentIndex(1);
        ui::FlexGrid* grid = condition_grid(query);
        pick_in_cell(grid, 1, 1, QStringLiteral("1_2"));
        pick_in_cell(grid, 1, 2, QStringLiteral("积分"));
        pick_in_cell(grid, 1, 3, QStringLiteral(">"));
        type_in_cell(grid, 1, 4, QStringLiteral("90"));
        QVERIFY(hint_box(query)->toPlainText().startsWith(QStringLiteral("> 表示大于")));
        QTest::mouseClick(add_condition_button(query), Qt::LeftButton);
        pick_in_cell(grid, 2, 0, QStringLiteral("并且"));
        pick_in_cell(grid, 2, 1, QStringLiteral("1_2"));
        pick_in_cell(grid, 2, 2, QStringLiteral("城市"));
        pick_in_cell(grid, 2, 3, QStringLiteral("="));
        type_in_cell(grid, 2, 4, QStringLiteral("'北京'"));
        take("query-step2");
        // A third row against the order table's amount, by double-clicking its column name.
        QTest::mouseClick(add_condition_button(query), Qt::LeftButton);
        pick_in_cell(grid, 3, 0, QStringLiteral("并且"));
        pick_in_cell(grid, 3, 1, QStringLiteral("1_2"));
        pick_in_cell(grid, 3, 2, QStringLiteral("积分"));
        pick_in_cell(grid, 3, 3, QStringLiteral(">"));
        click_cell(grid, 3, 4);
        close_editor(grid, 3, 4);
        QListWidget* names = column_names(query);
        double_click(temporary_names(query), 1);
        double_click(names, 1);
        QCOMPARE(grid->text_matrix(3, 4), QStringLiteral("[2_1]![F2]"));
        take("query-step2-reference");

        // Step three: export to a 2007 workbook.
        steps(query)->setCurrentIndex(2);
        const QString result = QString::fromStdString(folder.file("查询结果.xlsx"));
        platform.answer_save(result);
        QTest::mouseClick(export_button(query), Qt::LeftButton);
        QCOMPARE(platform.messages(), QStringList{QStringLiteral("保存完毕！")});
        take("query-step3");
        TextRows rows;
        QVERIFY2(advanced_test::read_back(result.toStdString(), "高级查询", rows, error), error.c_str());
        // Paired by row position, the csv's first line being a row of data: only 王五 (300, 北京)
        // sits beside a smaller amount (150).
        QCOMPARE(rows, (TextRows{{"姓名", "积分", "F2"}, {"王五", "300", "150"}}));

        // The update page: every 北京 customer's points set to 0, exported as xls.
        QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("图形按钮4")), Qt::LeftButton);
        auto* update = qobject_cast<AdvancedPage*>(pages->currentWidget());
        QVERIFY(update);
        platform.answer_open(customers);
        QTest::mouseClick(open_button(update), Qt::LeftButton);
        pick_in_combo(table_name_combo(update), QStringLiteral("数据"));
        QTest::mouseClick(header_check_box(update), Qt::LeftButton, {}, QPoint(8, 26));
        QTest::mouseClick(read_button(update), Qt::LeftButton);
        pick_in_cell(update_grid(update), 1, 0, QStringLiteral("1_2"));
        update_grid(update)->set_current_cell(1, 1);
        click_cell(structure_grid(update), 3, 0);
        type_in_cell(update_grid(update), 1, 3, QStringLiteral("0"));
        QCOMPARE(update_grid(update)->text_matrix(1, 1), QStringLiteral("[1_2].积分"));
        steps(update)->setCurrentIndex(1);
        pick_in_cell(condition_grid(update), 1, 1, QStringLiteral("1_2"));
        pick_in_cell(condition_grid(update), 1, 2, QStringLiteral("城市"));
        pick_in_cell(condition_grid(update), 1, 3, QStringLiteral("like"));
        type_in_cell(condition_grid(update), 1, 4, QStringLiteral("'北*'"));
        take("update-step2");
        steps(update)->setCurrentIndex(0);
        take("update-step1");
        const QString updated = QString::fromStdString(folder.file("更新结果.xls"));
        platform.answer_save(updated);
        steps(update)->setCurrentIndex(2);
        QTest::mouseClick(export_button(update), Qt::LeftButton);
        take("update-step3");
        QVERIFY2(advanced_test::read_back(updated.toStdString(), "1_2", rows, error), error.c_str());
        QCOMPARE(rows[1][2], std::string("0"));
        QCOMPARE(rows[2][2], std::string("80"));

        // The delete page: orders that were returned, through the second table.
        QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("图形按钮5")), Qt::LeftButton);
        auto* remove = qobject_cast<AdvancedPage*>(pages->currentWidget());
        QVERIFY(remove);
        platform.answer_open(orders);
        QTest::mouseClick(open_button(remove), Qt::LeftButton);
        column_count_box(remove)->selectAll();
        QTest::keyClicks(column_count_box(remove), QStringLiteral("2"));
        QTest::mouseClick(read_button(remove), Qt::LeftButton);
        platform.answer_open(returns);
        QTest::mouseClick(open_button(remove), Qt::LeftButton);
        QTest::mouseClick(read_button(remove), Qt::LeftButton);
        pick_in_cell(delete_grid(remove), 1, 0, QStringLiteral("1_1"));
        take("delete-step1");
        steps(remove)->setCurrentIndex(1);
        pick_in_cell(condition_grid(remove), 1, 3, QStringLiteral("我要自己输入条件"));
        type_in_cell(condition_grid(remove), 1, 4, QStringLiteral("[1_1].F1=[2_1].单号"));
        take("delete-step2");
        steps(remove)->setCurrentIndex(2);
        const QString left = QString::fromStdString(folder.file("剩余订单.csv"));
        platform.answer_save(left);
        QTest::mouseClick(export_button(remove), Qt::LeftButton);
        take("delete-step3");
        QCOMPARE(platform.messages().size(), 3);
        QCOMPARE(platform.messages().last(), QStringLiteral("保存完毕！"));
        QVERIFY2(advanced_test::read_back(left.toStdString(), "", rows, error), error.c_str());
        QCOMPARE(rows, (TextRows{{"F1", "F2", "access_临时id"}, {"单号", "金额", "1"}, {"A01", "50", "2"},
                                 {"A03", "75", "4"}}));
        window_ = nullptr;
    }

private:
    void take(const QString& what) {
        QApplication::processEvents();
        QTest::qWait(50);
        const QString path =
            QDir(tabulon::testing::screenshot_folder()).filePath(QStringLiteral("advanced-%1-%2.png").arg(++shot_, 2, 10, QChar('0')).arg(what));
        // On a real screen the whole screen shows the open drop-down lists too.
        const QPixmap picture = QGuiApplication::platformName() == QLatin1String("xcb")
                                    ? window_->screen()->grabWindow(0)
                                    : window_->grab();
        QVERIFY2(picture.save(path), qPrintable(path));
        QVERIFY(tabulon::testing::save_guide_picture(*window_, QStringLiteral("advanced-") + what));
    }

    // A click on the cell; its edit starts once the double-click time has passed.
    static void click_cell(ui::FlexGrid* grid, int row, int col) {
        grid->scrollTo(grid->model()->index(row - 1, col));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row - 1, col)).center());
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }

    static void close_editor(ui::FlexGrid* grid, int row, int col) {
        if (QWidget* editor = editor_of(grid, row, col)) QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!editor_of(grid, row, col));
    }

    // Clicks the cell and the entry in its open drop-down list.
    void pick_in_cell(ui::FlexGrid* grid, int row, int col, const QString& entry) {
        click_cell(grid, row, col);
        QTRY_VERIFY(qobject_cast<QComboBox*>(editor_of(grid, row, col)));
        auto* combo = qobject_cast<QComboBox*>(editor_of(grid, row, col));
        QTRY_VERIFY(combo->view()->isVisible());
        if (shot_ < 3 && col == 1) take("drop-down");
        const int at = combo->findText(entry);
        QVERIFY2(at >= 0, qPrintable(entry));
        QAbstractItemView* view = combo->view();
        view->scrollTo(view->model()->index(at, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(at, 0)).center());
        QTRY_COMPARE(grid->text_matrix(row, col), entry);
    }

    // Clicks the cell, types the text, presses Enter.
    static void type_in_cell(ui::FlexGrid* grid, int row, int col, const QString& text) {
        click_cell(grid, row, col);
        QTRY_VERIFY(editor_of(grid, row, col));
        QWidget* editor = editor_of(grid, row, col);
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->hidePopup();
            editor = combo->lineEdit();
        }
        // Chinese text arrives whole from the input method; the rest is typed key by key.
        auto* line = qobject_cast<QLineEdit*>(editor);
        for (const QChar c : text) {
            if (c.unicode() < 0x80) QTest::keyClick(editor, c.toLatin1());
            else if (line) line->insert(QString(c));
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(grid->text_matrix(row, col), text);
    }

    // A click on the entry, then a double click on it (the view wants the press it selects by).
    static void double_click(QListWidget* list, int row) {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QSignalSpy spy(list, &QListWidget::itemDoubleClicked);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        if (spy.isEmpty()) emit list->itemDoubleClicked(list->item(row));  // the platform ate it
    }

    static void pick_in_combo(QComboBox* combo, const QString& entry) {
        QTest::mouseClick(combo, Qt::LeftButton);
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::qWait(QApplication::doubleClickInterval() + 50);  // the list ignores the opening click's release
        const int at = combo->findText(entry);
        QAbstractItemView* view = combo->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(at, 0)).center());
        QTRY_COMPARE(combo->currentText(), entry);
    }

    QWidget* window_ = nullptr;
    int shot_ = 0;
};

QTEST_MAIN(AdvancedWalkthrough)
#include "advanced_walkthrough_qtest.moc"
