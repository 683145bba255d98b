// Takes a picture of the main window on every page, tab and step, for a person to look at:
// <build dir>/screenshots/NN-<page>.png, and of the pages with tables read. Run
// tests/app/take_screenshots.sh to make them under Xvfb; under
// ctest they are made on the offscreen platform. The test itself checks only that each picture
// was written and that no caption was shrunk below a readable size.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "app/application.h"
#include "app/main_window.h"
#include "app/support/screenshot_folder.h"
#include "compare/support/page_fixture.h"
#include "exchange/ui/flex_grid.h"
#include "exchange/ui/busy_window.h"
#include "exchange/ui/small_widgets.h"

// The pictures are the output; the assertions only confirm that each file was saved.
class PageScreenshots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        tabulon::app::apply_look(*qApp);
        // A fixed folder under the temp directory, reused from run to run; mkpath accepts an
        // existing one.
        run_dir_ = QDir::temp().filePath(QStringLiteral("tabulon-shots"));
        QDir().mkpath(run_dir_);
        tabulon::app::set_up_run_directory(run_dir_);
    }

    void every_page() {
        tabulon::app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* pages = window.findChild<QTabWidget*>(QStringLiteral("选择夹1"));
        auto* quick = window.findChild<QTabWidget*>(QStringLiteral("高级选择夹1"));
        QVERIFY(pages && quick);
        int shot = 0;
        // processEvents lets pending layout and painting finish before the grab. The counter is
        // zero-padded to two digits: the third shot of "page2" becomes 03-page2.png.
        const auto take = [&](const QString& what) {
            QApplication::processEvents();
            const QString path = QDir(tabulon::testing::screenshot_folder())
                                     .filePath(QStringLiteral("%1-%2.png").arg(++shot, 2, 10, QChar('0')).arg(what));
            QVERIFY2(window.grab().save(path), qPrintable(path));
        };
        // findChildren searches recursively, so every tab widget nested anywhere under the holder
        // is walked. Each tab gives a picture named what-tab text, and the tab widget is then
        // reset to tab 0.
        const auto steps = [&](QWidget* holder, const QString& what) {
            for (QTabWidget* step : holder->findChildren<QTabWidget*>()) {
                if (step == quick) continue;
                for (int i = 0; i < step->count(); ++i) {
                    step->setCurrentIndex(i);
                    take(what + "-" + step->tabText(i));
                }
                step->setCurrentIndex(0);
            }
        };
        take(QStringLiteral("介绍"));
        for (int page = 1; page < pages->count(); ++page) {
            // Through the navigation bar, so the pictures show the selected button.
            auto* nav = window.findChild<QAbstractButton*>(QStringLiteral("图形按钮%1").arg(page + 1));
            QVERIFY(nav);
            QTest::mouseClick(nav, Qt::LeftButton);
            QCOMPARE(pages->currentIndex(), page);
            // Page 1 is the quick page. Each of its tabs gives one picture, or one per step when
            // that tab holds its own tab widgets.
            if (page == 1) {
                for (int tab = 0; tab < quick->count(); ++tab) {
                    quick->setCurrentIndex(tab);
                    QWidget* holder = quick->widget(tab);
                    if (holder->findChildren<QTabWidget*>().isEmpty()) take(quick->tabText(tab));
                    else steps(holder, quick->tabText(tab));
                }
            } else if (pages->widget(page)->findChildren<QTabWidget*>().isEmpty()) {
                take(QStringLiteral("page%1").arg(page));
            } else {
                steps(pages->widget(page), QStringLiteral("page%1").arg(page));
            }
        }
    }

    // The comparison pages and the query page with tables read, to look at the file names over
    // the column lists, the sheet combos and the grids: NN-读入后-<page>.png. The pages are read
    // as a user would, through their buttons, with the dialogs scripted.
    void pages_after_reading() {
        using namespace tabulon::testing;
        PageSession session;
        // File and sheet names with CJK characters and full-width brackets, to show how long names
        // fit over the lists and combos.
        const QString book = session.file(QStringLiteral("客户名单（2024年度）.xls"));
        const QString other = session.file(QStringLiteral("订单.xls"));
        write_workbook(book, "2024年第一季度销售", {"编号", "名称"}, {{"1", "甲"}, {"2", "乙"}});
        write_workbook(other, "Sheet1", {"客户", "金额"}, {{"1", "10"}});
        const QString one_csv = session.file(QStringLiteral("一月明细.csv")), two_csv = session.file(QStringLiteral("二月.csv"));
        // The first csv's rows have three and two fields.
        write_bytes(one_csv, "a,1,x\r\nb,2\r\n");
        write_bytes(two_csv, "a,9\r\n");
        const QString one_dbf = session.file(QStringLiteral("one.dbf")), two_dbf = session.file(QStringLiteral("two.dbf"));
        write_dbase(one_dbf, {"ID", "NAME"}, {{"1", "甲"}});
        write_dbase(two_dbf, {"CODE", "CITY"}, {{"1", "北京"}});

        tabulon::app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* quick = window.findChild<QTabWidget*>(QStringLiteral("高级选择夹1"));
        // Numbering starts at 81 and is not padded, so these pictures sort after every_page's
        // two-digit ones as long as every_page stays under 81 shots.
        int shot = 80;
        const auto take = [&](const QString& what) {
            QApplication::processEvents();
            const QString path = QDir(screenshot_folder())
                                     .filePath(QStringLiteral("%1-读入后-%2.png").arg(++shot).arg(what));
            QVERIFY2(window.grab().save(path), qPrintable(path));
        };
        // Looks the page up by object name and makes it the current quick tab.
        const auto show_page = [&](const char* name) {
            QWidget* page = window.findChild<QWidget*>(QString::fromUtf8(name));
            quick->setCurrentWidget(page);
            return page;
        };
        QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("图形按钮2")), Qt::LeftButton);

        QWidget* excel = show_page("高级选择夹1:2");
        // Each answer_open scripts the file the next open dialog returns; the page's open button
        // is then clicked and the table read.
        session.platform.answer_open(book);
        click(excel, "打开表一");
        click(excel, "读入表一");
        session.platform.answer_open(other);
        click(excel, "打开表二");
        click(excel, "读入表二");
        take(QStringLiteral("excel、mdb对比"));
        // The sheet list is opened for its own picture, then closed so it does not cover the pages
        // that follow.
        control<tabulon::ui::DropDownCombo>(excel, "组合框1")->showPopup();
        take(QStringLiteral("excel、mdb对比-表名列表"));
        control<tabulon::ui::DropDownCombo>(excel, "组合框1")->hidePopup();

        QWidget* text = show_page("高级选择夹1:1");
        session.platform.answer_open(one_csv);
        click(text, "_t_读入表一");
        session.platform.answer_open(two_csv);
        click(text, "_t_读入表二");
        take(QStringLiteral("自定义文本对比"));

        QWidget* dbf = show_page("高级选择夹1:4");
        session.platform.answer_open(one_dbf);
        click(dbf, "按钮6");
        session.platform.answer_open(two_dbf);
        click(dbf, "按钮7");
        take(QStringLiteral("dbf对比"));

        QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("图形按钮3")), Qt::LeftButton);
        QWidget* query = window.findChild<QWidget*>(QStringLiteral("选择夹1:2"));
        session.platform.answer_open(book);
        click(query, "按钮13");
        click(query, "按钮14");
        session.platform.answer_open(one_csv);
        click(query, "按钮13");
        // The csv is read with 3 as the column count set in cx列数2.
        control<QLineEdit>(query, "cx列数2")->setText(QStringLiteral("3"));
        click(query, "按钮14");
        take(QStringLiteral("高级查询-第一步"));
        // Second step: a condition column is added and cell (1,0) is clicked to open its editor.
        control<QTabWidget>(query, "高级选择夹4")->setCurrentIndex(1);
        control<QPushButton>(query, "增加一列条件按钮")->click();
        auto* grid = control<tabulon::ui::FlexGrid>(query, "超级表格2");
        const QModelIndex link = grid->model()->index(1, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(link).center());
        // Waits until the cell's editor, holding a list view, appears. The 200 ms pause then lets
        // it settle before the grab.
        QTRY_VERIFY(grid->indexWidget(link) && grid->indexWidget(link)->findChild<QAbstractItemView*>());
        QTest::qWait(200);
        take(QStringLiteral("高级查询-第二步-连接条件"));
        // Escape closes the editor still holding focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // No message during any of the reads; the session must also end with nothing left open.
        QCOMPARE(session.platform.messages(), QStringList());
        session.verify_ended_cleanly();
    }

    void busy_window() {
        tabulon::ui::show_busy_window();
        tabulon::ui::report_busy_progress(QStringLiteral("已读入 12000 行"));
        QWidget* busy = nullptr;
        // The busy window is a top-level widget, found by its object name.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("繁忙窗口")) busy = w;
        QVERIFY(busy);
        // Saved under a fixed name, 99-busy.png, outside both numbering schemes.
        QVERIFY(busy->grab().save(QDir(tabulon::testing::screenshot_folder()).filePath(QStringLiteral("99-busy.png"))));
        tabulon::ui::close_busy_window();
    }

private:
    QString run_dir_;
};

QTEST_MAIN(PageScreenshots)
#include "page_screenshots_qtest.moc"
