// first_row_is_header in the main window: the header box of the page on show decides, whether
// the window is painted yet or not; pages without a header box answer true.

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/application.h"
#include "app/main_window.h"
#include "exchange/ui/first_row_is_header.h"

class FirstRowIsHeaderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(run_dir_.isValid());
        tabulon::app::set_up_run_directory(run_dir_.path());
    }

    void page_on_show_decides_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("quick_tab");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("shown");
        for (bool shown : {false, true}) {
            const char* how = shown ? "shown" : "not yet shown";
            QTest::addRow("excel、mdb对比, %s", how) << 1 << 2 << "选择框1" << shown;
            QTest::addRow("excel、mdb去重复, %s", how) << 1 << 3 << "选择框2" << shown;
            QTest::addRow("高级查询, %s", how) << 2 << 0 << "选择框3" << shown;
            QTest::addRow("高级更新, %s", how) << 3 << 0 << "选择框5" << shown;
            QTest::addRow("高级删除, %s", how) << 4 << 0 << "选择框7" << shown;
        }
    }

    // Unticked: false; ticked: true; the same box ticked or not on another page: true.
    void page_on_show_decides() {
        QFETCH(int, page);
        QFETCH(int, quick_tab);
        QFETCH(QString, box);
        QFETCH(bool, shown);
        tabulon::app::MainWindow window;
        if (shown) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        show_page(window, page, quick_tab);
        auto* header = window.findChild<QCheckBox*>(box);
        QVERIFY(header);
        QVERIFY(!tabulon::ui::first_row_is_header());
        header->setChecked(true);
        QVERIFY(tabulon::ui::first_row_is_header());
        header->setChecked(false);
        show_page(window, 1, 0);  // 简单文本对比: no header box
        QVERIFY(tabulon::ui::first_row_is_header());
        show_page(window, 5, 0);
        QVERIFY(tabulon::ui::first_row_is_header());
    }

private:
    static void show_page(QWidget& window, int page, int quick_tab) {
        window.findChild<QTabWidget*>("选择夹1")->setCurrentIndex(page);
        window.findChild<QTabWidget*>("高级选择夹1")->setCurrentIndex(quick_tab);
    }

    QTemporaryDir run_dir_;
};

QTEST_MAIN(FirstRowIsHeaderTest)
#include "first_row_is_header_qtest.moc"
