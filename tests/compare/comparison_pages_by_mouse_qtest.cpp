// One comparison on each comparison page in the main window, done with the mouse as a user does
// it: navigation button, page tab, open and import buttons, sheet combo, double-clicks on the
// column lists, key combos opened and picked from their lists, step tab, comparison button. The
// file dialogs are the platform's (scripted here). Each page leaves a picture of each step in
// <build dir>/screenshots/compare-*.png, with a copy of the file it saved beside them (to open in
// another program); run under Xvfb (QT_QPA_PLATFORM=xcb xvfb-run -a ...) to see them as the X
// server draws them.

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/application.h"
#include "app/main_window.h"
#include "app/support/screenshot_folder.h"
#include "support/page_fixture.h"

using namespace tabulon::testing;

class ComparisonPagesByMouse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        tabulon::app::apply_look(*qApp);
    }

    void init() {
        window_ = std::make_unique<tabulon::app::MainWindow>();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QTest::mouseClick(control(window_.get(), "图形按钮2"), Qt::LeftButton);
    }

    void cleanup() {
        session_.verify_ended_cleanly();
        window_.reset();
        session_.platform.clear_records();
    }

    void excel_mdb_page() {
        const QString one = file("订单.xls"), two = file("客户.xls");
        write_workbook(one, "Sheet1", {"客户", "金额"}, {{"甲", "10"}, {"乙", "20"}, {"丙", "30"}});
        write_workbook(two, "名单", {"编号", "名称"}, {{"1", "甲"}, {"2", "丙"}});
        QWidget* page = show_tab(2);
        session_.platform.answer_open(one);
        press(page, "打开表一");
        mouse_pick(page, "组合框1", "Sheet1");
        press(page, "读入表一");
        session_.platform.answer_open(two);
        press(page, "打开表二");
        mouse_pick(page, "组合框2", "名单");
        press(page, "读入表二");
        mouse_double_click(page, "列表框1", "F1");
        mouse_double_click(page, "列表框1", "F2");
        mouse_double_click(page, "列表框2", "F1");
        mouse_double_click(page, "列表框3", "表二.F1");  // changed my mind: removed again
        QCOMPARE(entries(page, "列表框3"), (QStringList{"表一.F1", "表一.F2"}));
        mouse_pick(page, "组合框3", "F1");
        mouse_pick(page, "组合框4", "F2");
        take("compare-excel-1-step-one");
        click_tab(page, "高级选择夹2", 1);
        const QString target = file("共有.xls");
        session_.platform.answer_save(target);
        press(page, "取交集");
        take("compare-excel-2-saved");
        QCOMPARE(session_.platform.messages(), QStringList{"对比完毕，保存完毕！"});
        keep_copy(target);
        QCOMPARE(read_back(target, "表一表二共有数"), (Cells{{"F1", "F2"}, {"甲", "10"}, {"丙", "30"}}));
    }

    void custom_text_page() {
        const QString one = file("甲.csv"), two = file("乙.txt");
        write_bytes(one, "1001,张三\r\n1002,李四\r\n1003,王五\r\n");
        write_bytes(two, "1002;北京\r\n");
        QWidget* page = show_tab(1);
        mouse_type(page, "_t_编辑框1", "2");
        session_.platform.answer_open(one);
        press(page, "_t_读入表一");
        mouse_type(page, "分隔符编辑框", ";");
        mouse_type(page, "_t_编辑框2", "2");
        session_.platform.answer_open(two);
        press(page, "_t_读入表二");
        press(page, "_t_按钮6");
        mouse_pick(page, "_t_组合框7", "F1");
        mouse_pick(page, "_t_组合框6", "F1");
        take("compare-text-1-step-one");
        click_tab(page, "高级选择夹3", 1);
        const QString target = file("不含.csv");
        session_.platform.answer_save(target);
        press(page, "_t_取表一不含表二");
        take("compare-text-2-saved");
        QCOMPARE(session_.platform.messages(), QStringList{"对比完毕，保存完毕！"});
        keep_copy(target);
        QCOMPARE(read_back(target, ""), (Cells{{"F1", "F2"}, {"1001", "张三"}, {"1003", "王五"}}));
    }

    void dbf_page() {
        write_dbase(file("a.dbf"), {"CODE", "NAME"}, {{"1", "甲"}, {"2", "乙"}});
        write_dbase(file("b.dbf"), {"CODE", "CITY"}, {{"2", "北京"}, {"3", "上海"}});
        QWidget* page = show_tab(4);
        session_.platform.answer_open(file("a.dbf"));
        press(page, "按钮6");
        session_.platform.answer_open(file("b.dbf"));
        press(page, "按钮7");
        mouse_click_item(page, "列表框7", "CITY");
        press(page, "按钮10");
        mouse_click_item(page, "列表框7", "CODE");
        press(page, "按钮10");
        // The add is reported on the "excel、mdb对比" page, the one status line of the three.
        QCOMPARE(label_text(window_.get(), "状态标签"), QStringLiteral("当前状态：添加成功！"));
        mouse_pick(page, "组合框7", "CODE");
        mouse_pick(page, "组合框6", "CODE");
        const QString target = file("二不含一.mdb");
        session_.platform.answer_save(target);
        press(page, "取表二不含表一1");
        take("compare-dbf-1-saved");
        QCOMPARE(label_text(window_.get(), "状态标签"), QStringLiteral("对比完毕，保存完毕"));
        QCOMPARE(session_.platform.messages(), QStringList{"对比完毕，保存完毕！"});
        keep_copy(target);
        QCOMPARE(read_back(target, "表二中不含表一数"), (Cells{{"CITY", "CODE"}, {"上海", "3"}}));
    }

private:
    QWidget* control(QWidget* root, const char* name) { return tabulon::testing::control<QWidget>(root, name); }
    QString file(const QString& name) const { return session_.file(name); }

    // The quick-operations tab by a click on its header.
    QWidget* show_tab(int tab) {
        auto* quick = tabulon::testing::control<QTabWidget>(window_.get(), "高级选择夹1");
        click_tab(window_.get(), "高级选择夹1", tab);
        return quick->widget(tab);
    }

    void click_tab(QWidget* root, const char* tabs_name, int index) {
        auto* tabs = tabulon::testing::control<QTabWidget>(root, tabs_name);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        QCOMPARE(tabs->currentIndex(), index);
    }

    void press(QWidget* page, const char* button) {
        QWidget* b = control(page, button);
        QVERIFY2(b->isEnabled() && b->isVisible(), button);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    void mouse_click_item(QWidget* page, const char* list_name, const QString& text) {
        auto* list = tabulon::testing::control<QListWidget>(page, list_name);
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        QCOMPARE(list->currentItem(), found.first());
    }

    void mouse_double_click(QWidget* page, const char* list_name, const QString& text) {
        auto* list = tabulon::testing::control<QListWidget>(page, list_name);
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        // The first click of a double-click, then the second one that the window system reports
        // as a double-click.
        const QPoint at = list->visualItemRect(found.first()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // Opens the combo's list with a click and clicks the item that reads text.
    void mouse_pick(QWidget* page, const char* combo_name, const QString& text) {
        auto* combo = tabulon::testing::control<QComboBox>(page, combo_name);
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY(view->isVisible());
        const int row = combo->findText(text);
        QVERIFY2(row >= 0, qPrintable(text));
        // No guide picture here: a grab of the window cannot show the open list, and grabbing it
        // under X while the list is up can swallow the click that follows.
        take(QStringLiteral("compare-open-%1").arg(QString::fromUtf8(combo_name)), false);
        // A release right after the list opened belongs to the opening click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(combo->currentText(), text);
    }

    void keep_copy(const QString& saved) {
        const QString copy = QDir(screenshot_folder()).filePath(QStringLiteral("compare-") + QFileInfo(saved).fileName());
        QFile::remove(copy);
        QVERIFY(QFile::copy(saved, copy));
    }

    void mouse_type(QWidget* page, const char* box, const QString& text) {
        QWidget* edit = control(page, box);
        QTest::mouseDClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    // The screen as the window system draws it (combo lists included) under a real X server;
    // the window's own rendering elsewhere.
    void take(const QString& what, bool guide_picture = true) {
        QApplication::processEvents();
        const QString path = QDir(screenshot_folder()).filePath(what + ".png");
        QPixmap shot = QGuiApplication::platformName() == QLatin1String("xcb")
                           ? QGuiApplication::primaryScreen()->grabWindow(0)
                           : window_->grab();
        QVERIFY2(shot.save(path), qPrintable(path));
        if (guide_picture) QVERIFY(save_guide_picture(*window_, what));
    }

    PageSession session_;
    std::unique_ptr<tabulon::app::MainWindow> window_;
};

QTEST_MAIN(ComparisonPagesByMouse)
#include "comparison_pages_by_mouse_qtest.moc"
