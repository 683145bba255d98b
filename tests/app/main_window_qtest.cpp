// The main window's frame, navigation and lifecycle: every navigation click (also of the page
// already shown), every change of tab of 高级选择夹1, and the window's creation and destruction
// delete the work files and untick the "第一行作表头" boxes; exactly one navigation button is
// selected after any click.

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/application.h"
#include "app/main_window.h"
#include "exchange/ui/scripted_platform.h"
#include "exchange/ui/small_widgets.h"
#include "support/work_files_fixture.h"

using tabulon::testing::create_work_files;
using tabulon::testing::existing_work_files;
using tabulon::ui::PictureButton;

namespace {

const char* const kHeaderBoxes[] = {"选择框1", "选择框2", "选择框3", "选择框5", "选择框7"};
const char* const kNavigation[] = {"图形按钮2", "图形按钮3", "图形按钮4", "图形按钮5", "图形按钮6"};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { tabulon::app::apply_look(*qApp); }

    void init() {
        run_dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(run_dir_->isValid());
        tabulon::app::set_up_run_directory(run_dir_->path());
    }

    void frame() {
        tabulon::app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window.size(), QSize(784, 597));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        auto* pages = window.findChild<QTabWidget*>("选择夹1");
        QCOMPARE(pages->count(), 6);
        QVERIFY(!pages->tabBar()->isVisible());
        QCOMPARE(pages->currentIndex(), 0);
        for (const char* name : kNavigation) QVERIFY(!button(window, name)->is_selected());
    }

    void introduction_opens_with_its_two_paragraphs() {
        tabulon::app::MainWindow window;
        const QString text = window.findChild<QPlainTextEdit*>("编辑框1")->toPlainText();
        const QString opening = QStringLiteral(
            "\n    本软件用于单表或联合多个表进行数据查找、写入、删除等操作，可使用内置条件，也可以\n\n"
            "自定义条件。\n\n"
            "    目前支持的格式为csv、txt（支持任意分隔符）、excel2003及以下、excel2007、mdb、dbf\n\n"
            "（dbase）格式。\n\n*");
        QVERIFY2(text.startsWith(opening), qPrintable(text.left(200)));
    }

    void creation_removes_work_files() {
        create_work_files(run_dir_->path());
        tabulon::app::MainWindow window;
        QCOMPARE(existing_work_files(run_dir_->path()), QStringList());
    }

    void destruction_removes_work_files() {
        auto* window = new tabulon::app::MainWindow;
        create_work_files(run_dir_->path());
        delete window;
        QCOMPARE(existing_work_files(run_dir_->path()), QStringList());
    }

    void close_button_ends_the_window() {
        QPointer<tabulon::app::MainWindow> window = new tabulon::app::MainWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        create_work_files(run_dir_->path());
        QTest::mouseClick(window->findChild<PictureButton*>("图形按钮1"), Qt::LeftButton);
        QTRY_VERIFY(window.isNull());
        QCOMPARE(existing_work_files(run_dir_->path()), QStringList());
    }

    void navigation_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("first_click");  // a button clicked before, "" for none
        QTest::newRow("快捷操作") << "图形按钮2" << 1 << "";
        QTest::newRow("高级查询") << "图形按钮3" << 2 << "图形按钮2";
        QTest::newRow("高级更新") << "图形按钮4" << 3 << "图形按钮6";
        QTest::newRow("高级删除") << "图形按钮5" << 4 << "图形按钮3";
        QTest::newRow("关于软件") << "图形按钮6" << 5 << "";
        QTest::newRow("page already shown") << "图形按钮4" << 3 << "图形按钮4";
    }

    void navigation() {
        QFETCH(QString, button);
        QFETCH(int, page);
        QFETCH(QString, first_click);
        tabulon::app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (!first_click.isEmpty()) QTest::mouseClick(this->button(window, first_click), Qt::LeftButton);

        create_work_files(run_dir_->path());
        tick_header_boxes(window);
        QTest::mouseClick(this->button(window, button), Qt::LeftButton);

        QCOMPARE(existing_work_files(run_dir_->path()), QStringList());
        check_boxes_unticked_visibility_kept(window);
        QCOMPARE(window.findChild<QTabWidget*>("选择夹1")->currentIndex(), page);
        int selected = 0;
        for (const char* name : kNavigation) selected += this->button(window, name)->is_selected();
        QCOMPARE(selected, 1);
        QVERIFY(this->button(window, button)->is_selected());
    }

    void quick_tab_change_cleans() {
        tabulon::app::MainWindow window;
        window.show();
        QTest::mouseClick(button(window, "图形按钮2"), Qt::LeftButton);
        auto* tabs = window.findChild<QTabWidget*>("高级选择夹1");
        QCOMPARE(tabs->count(), 5);
        for (int tab : {2, 3, 0, 4, 1}) {
            create_work_files(run_dir_->path());
            tick_header_boxes(window);
            tabs->setCurrentIndex(tab);
            QCOMPARE(existing_work_files(run_dir_->path()), QStringList());
            check_boxes_unticked_visibility_kept(window);
        }
    }

    void caption_strip_moves_the_window() {
        tabulon::app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint before = window.pos();
        QWidget* strip = window.findChild<QWidget*>("标签4");
        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(300, 10));
        QMouseEvent move(QEvent::MouseMove, QPointF(340, 30), strip->mapToGlobal(QPointF(340, 30)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(strip, &move);
        QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(340, 30));
        QCOMPARE(window.pos(), before + QPoint(40, 20));
    }

    void links_open_the_web_address() {
        tabulon::ui::ScriptedPlatform platform;
        tabulon::ui::ScriptedPlatform::Installed installed(platform);
        tabulon::app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.findChild<QWidget*>("超级链接框1"), Qt::LeftButton);
        QTest::mouseClick(button(window, "图形按钮6"), Qt::LeftButton);
        QTest::mouseClick(window.findChild<QWidget*>("超级链接框2"), Qt::LeftButton);
        QCOMPARE(platform.web_addresses().size(), 2);
        QCOMPARE(platform.web_addresses()[0], platform.web_addresses()[1]);
        QVERIFY(platform.web_addresses()[0].startsWith("https://"));
    }

private:
    static PictureButton* button(const QWidget& window, const QString& name) {
        auto* b = window.findChild<PictureButton*>(name);
        if (!b) qFatal("no navigation button %s", qPrintable(name));
        return b;
    }

    // Every box ticked; 选择框1 and 选择框3 made visible as an opened workbook would.
    static void tick_header_boxes(const QWidget& window) {
        for (const char* name : kHeaderBoxes) {
            auto* box = window.findChild<QCheckBox*>(QString::fromUtf8(name));
            QVERIFY(box);
            box->setChecked(true);
        }
        window.findChild<QCheckBox*>("选择框1")->setVisible(true);
        window.findChild<QCheckBox*>("选择框3")->setVisible(true);
    }

    static void check_boxes_unticked_visibility_kept(const QWidget& window) {
        for (const char* name : kHeaderBoxes)
            QVERIFY2(!window.findChild<QCheckBox*>(QString::fromUtf8(name))->isChecked(), name);
        QVERIFY(!window.findChild<QCheckBox*>("选择框1")->isHidden());
        QVERIFY(!window.findChild<QCheckBox*>("选择框3")->isHidden());
        QVERIFY(window.findChild<QCheckBox*>("选择框2")->isHidden());
    }

    std::unique_ptr<QTemporaryDir> run_dir_;
};

QTEST_MAIN(MainWindowTest)
#include "main_window_qtest.moc"
