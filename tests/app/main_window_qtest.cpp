// The main window's frame, navigation and lifecycle: the window's creation and destruction delete
// the work files of every page; every navigation click (also of the page already shown) and every
// change of tab of 高级选择夹1 unticks the "第一行作表头" boxes but leaves each page its own work
// files; exactly one navigation button is selected after any click.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QSet>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/application.h"
#include "app/main_window.h"
#include "exchange/ui/scripted_platform.h"
#include "exchange/ui/small_widgets.h"
#include "support/work_files_fixture.h"
#include "workdb/page_folders.h"

using tabulon::testing::create_work_files;
using tabulon::testing::existing_work_files;
using tabulon::testing::work_file_names;
using tabulon::ui::PictureButton;

namespace {

// The seven check boxes that the navigation and quick-tab tests tick and then expect to find
// unticked. Each name is looked up anywhere under the window, so a renamed box fails the QVERIFY
// in tick_header_boxes.
const char* const kHeaderBoxes[] = {"选择框1", "选择框2", "选择框3", "选择框5", "选择框7", "选择框9", "选择框10"};
// The tabs of 快捷操作, in order: the comparison pages, then the change report after them.
const char* const kQuickTabs[] = {"简单文本对比", "自定义文本对比", "excel、mdb对比", "excel、mdb去重复", "dbf对比",
                                  "表格变化对比"};
// The five navigation buttons. navigation_data maps 图形按钮2 through 图形按钮6 to pages 1 through 5 of
// 选择夹1. The close button 图形按钮1 is left out, so the exactly-one-selected count covers navigation
// only.
const char* const kNavigation[] = {"图形按钮2", "图形按钮3", "图形按钮4", "图形按钮5", "图形按钮6"};

// Reads the folder that workdb currently points the work database at. Reading it right after a
// click or a tab change shows which page's folder became active.
QString current_work_folder() { return QString::fromStdString(tabulon::workdb::work_directory().string()); }

// The folder may not exist yet if its page never wrote anything, so the path is made before the
// fixture's files are put in it.
void create_work_files_in(const QString& folder) {
    QVERIFY(QDir().mkpath(folder));
    create_work_files(folder);
}

// The work folder of every page that loads tables, as the window points the databases at them.
QStringList page_work_folders(tabulon::app::MainWindow& window) {
    // Clicks through the three advanced pages, then every tab of the quick page, recording the
    // active folder after each step. With six quick tabs this gives nine entries. The window is
    // left on the quick page's last tab.
    QStringList folders;
    for (const char* name : {"图形按钮3", "图形按钮4", "图形按钮5"}) {
        QTest::mouseClick(window.findChild<PictureButton*>(name), Qt::LeftButton);
        folders << current_work_folder();
    }
    // 图形按钮2 brings up the quick page; its tabs are then walked directly through the QTabWidget.
    QTest::mouseClick(window.findChild<PictureButton*>("图形按钮2"), Qt::LeftButton);
    auto* tabs = window.findChild<QTabWidget*>("高级选择夹1");
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        folders << current_work_folder();
    }
    return folders;
}

}  // namespace

// Each slot gets a fresh run directory, so the work files kept beside the program belong to one
// test only.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Applies the look once for the whole run, before any window is built.
    void initTestCase() { tabulon::app::apply_look(*qApp); }

    // QtTest calls init before every test function. Replacing run_dir_ destroys the previous
    // QTemporaryDir, which deletes its folder with it.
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
        // 784×597 is the designed size; equal minimum and maximum sizes mean the user cannot
        // resize it.
        QCOMPARE(window.size(), QSize(784, 597));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        auto* pages = window.findChild<QTabWidget*>("选择夹1");
        QCOMPARE(pages->count(), 6);
        // The page tabs are hidden, so the navigation buttons are the only way to change page.
        QVERIFY(!pages->tabBar()->isVisible());
        QCOMPARE(pages->currentIndex(), 0);
        // At start the introduction, page 0, is shown and no navigation button is selected.
        for (const char* name : kNavigation) QVERIFY(!button(window, name)->is_selected());
    }

    void introduction_opens_with_its_two_paragraphs() {
        tabulon::app::MainWindow window;
        // Read without show(): the text must be filled in at construction.
        const QString text = window.findChild<QPlainTextEdit*>("编辑框1")->toPlainText();
        const QString opening = QStringLiteral(
            "\n    本软件用于单表或联合多个表进行数据查找、写入、删除等操作，可使用内置条件，也可以\n\n"
            "自定义条件。\n\n"
            "    目前支持的格式为csv、txt（支持任意分隔符）、excel2003及以下、excel2007、mdb、dbf\n\n"
            "（dbase）格式。\n\n*");
        // On failure, prints the first 200 characters of the actual text.
        QVERIFY2(text.startsWith(opening), qPrintable(text.left(200)));
    }

    // What a crashed run left, beside the program and in every page's folder.
    void creation_removes_work_files() {
        // The first window serves only to learn the folders; its destruction at the end of the
        // block already clears them, so the files are created afresh afterwards, as a crash would
        // leave them.
        QStringList folders;
        {
            tabulon::app::MainWindow earlier;
            folders = page_work_folders(earlier);
        }
        // The run directory is added because work files also lie beside the program.
        folders << run_dir_->path();
        for (const QString& folder : folders) create_work_files_in(folder);
        // Construction alone, with no show and no click, must clear every folder.
        tabulon::app::MainWindow window;
        for (const QString& folder : folders) QCOMPARE(existing_work_files(folder), QStringList());
    }

    void destruction_removes_work_files() {
        // Allocated on the heap so that deletion happens only after the files exist.
        auto* window = new tabulon::app::MainWindow;
        QStringList folders = page_work_folders(*window);
        folders << run_dir_->path();
        for (const QString& folder : folders) create_work_files_in(folder);
        delete window;
        for (const QString& folder : folders) QCOMPARE(existing_work_files(folder), QStringList());
    }

    void close_button_ends_the_window() {
        // The QPointer turns null once the window is deleted. WA_DeleteOnClose makes close delete
        // it through deleteLater, so QTRY_VERIFY spins the event loop until that happens.
        QPointer<tabulon::app::MainWindow> window = new tabulon::app::MainWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        create_work_files(run_dir_->path());
        QTest::mouseClick(window->findChild<PictureButton*>("图形按钮1"), Qt::LeftButton);
        QTRY_VERIFY(window.isNull());
        QCOMPARE(existing_work_files(run_dir_->path()), QStringList());
    }

    // Beside the close cross in the caption strip, drawn as a tile of its own size: a click
    // sends the window to the task bar, which keeps it, its pages and its designed size.
    void minimise_button_beside_the_close_cross() {
        tabulon::app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PictureButton* close = button(window, "图形按钮1");
        PictureButton* minimise = button(window, "最小化按钮");
        QCOMPARE(minimise->size(), close->size());
        // QRect::right() is left + width − 1, so adding 1 means the two tiles touch with no gap.
        QCOMPARE(minimise->geometry().right() + 1, close->geometry().left());
        QCOMPARE(minimise->geometry().top(), close->geometry().top());
        QCOMPARE(minimise->toolTip(), QStringLiteral("最小化"));
        const QImage tile = minimise->grab().toImage();
        // Compares a pixel near the corner to show the tile is drawn differently from the close
        // tile.
        QVERIFY(tile.pixelColor(2, 2) != close->grab().toImage().pixelColor(2, 2));
        // A white bar low in the tile, nothing white above the middle: not a second cross.
        const auto white_in_rows = [&](int from, int to) {
            int white = 0;
            // Counts white pixels down the middle column in rows from to to−1. For a 20-pixel
            // tile, the lower call checks rows 10–19 and the upper one rows 0–9.
            for (int y = from; y < to; ++y) white += tile.pixelColor(tile.width() / 2, y) == QColor(Qt::white);
            return white;
        };
        QVERIFY(white_in_rows(tile.height() / 2, tile.height()) > 0);
        QCOMPARE(white_in_rows(0, tile.height() / 2), 0);
        QTest::mouseClick(minimise, Qt::LeftButton);
        // Waits, because minimising goes through the window system and may not be immediate.
        QTRY_VERIFY(window.windowState() & Qt::WindowMinimized);
        QCOMPARE(window.size(), QSize(784, 597));
        QVERIFY(window.findChild<PictureButton*>("图形按钮1"));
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
        // The same button clicked twice: the page and its folder must stay as they are.
        QTest::newRow("page already shown") << "图形按钮4" << 3 << "图形按钮4";
    }

    void navigation() {
        QFETCH(QString, button);
        QFETCH(int, page);
        QFETCH(QString, first_click);
        tabulon::app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // this->button is needed because the fetched QString named button hides the member
        // function.
        if (!first_click.isEmpty()) QTest::mouseClick(this->button(window, first_click), Qt::LeftButton);

        // The folder active before the click under test is filled and the boxes are ticked, so the
        // effect of the click on both can be seen.
        const QString left_folder = current_work_folder();
        create_work_files_in(left_folder);
        tick_header_boxes(window);
        QTest::mouseClick(this->button(window, button), Qt::LeftButton);

        // The click must leave the previous page's files in place.
        QCOMPARE(existing_work_files(left_folder), work_file_names());
        // The folder changes exactly when a different button is clicked. For the
        // page-already-shown row, both sides are true.
        QCOMPARE(current_work_folder() == left_folder, button == first_click);
        check_boxes_unticked_visibility_kept(window);
        QCOMPARE(window.findChild<QTabWidget*>("选择夹1")->currentIndex(), page);
        int selected = 0;
        // is_selected() is added up as 0 or 1, so the result must be exactly one.
        for (const char* name : kNavigation) selected += this->button(window, name)->is_selected();
        QCOMPARE(selected, 1);
        QVERIFY(this->button(window, button)->is_selected());
    }

    // Each quick page keeps its own files through the changes of tab; no two pages share a folder.
    void quick_tab_change_keeps_each_pages_files() {
        tabulon::app::MainWindow window;
        window.show();
        QTest::mouseClick(button(window, "图形按钮2"), Qt::LeftButton);
        auto* tabs = window.findChild<QTabWidget*>("高级选择夹1");
        QStringList captions;
        for (int tab = 0; tab < tabs->count(); ++tab) captions << tabs->tabText(tab);
        QCOMPARE(captions, QStringList(std::begin(kQuickTabs), std::end(kQuickTabs)));
        QStringList folders;
        // Starting from whatever tab is shown, this visits tabs 2, 3, 4, 5 and then 1. Each step
        // records and fills the current folder before moving on. That gives five filled folders;
        // the sixth, tab 1's, is recorded after the loop.
        for (int tab : {2, 3, 4, 5, 1}) {
            folders << current_work_folder();
            create_work_files_in(folders.last());
            tick_header_boxes(window);
            tabs->setCurrentIndex(tab);
            check_boxes_unticked_visibility_kept(window);
        }
        folders << current_work_folder();
        // Six distinct folders means no two quick tabs share one.
        QCOMPARE(QSet<QString>(folders.begin(), folders.end()).size(), 6);
        // Only the first five were filled; each must still hold its files after the later tab
        // changes.
        for (const QString& folder : folders.mid(0, 5)) QCOMPARE(existing_work_files(folder), work_file_names());
        // Across the advanced pages and the quick tabs, no folder appears twice.
        const QStringList all = page_work_folders(window);
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), all.size());
    }

    void caption_strip_moves_the_window() {
        tabulon::app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint before = window.pos();
        QWidget* strip = window.findChild<QWidget*>("标签4");
        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(300, 10));
        // A hand-built move event carrying LeftButton as the held button, with a global position
        // mapped from the strip. From (300,10) to (340,30) is a drag of (40,20).
        QMouseEvent move(QEvent::MouseMove, QPointF(340, 30), strip->mapToGlobal(QPointF(340, 30)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(strip, &move);
        QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(340, 30));
        // The window must move by the same delta as the mouse.
        QCOMPARE(window.pos(), before + QPoint(40, 20));
    }

    // Both links open the user guide's first page (user_guide_qtest checks where it is found).
    void links_open_the_user_guide() {
        tabulon::ui::ScriptedPlatform platform;
        // While this is installed, requests to open a web address are recorded by the scripted
        // platform instead.
        tabulon::ui::ScriptedPlatform::Installed installed(platform);
        tabulon::app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // 超级链接框1 is on the introduction page; 超级链接框2 is clicked after switching to the about page.
        QTest::mouseClick(window.findChild<QWidget*>("超级链接框1"), Qt::LeftButton);
        QTest::mouseClick(button(window, "图形按钮6"), Qt::LeftButton);
        QTest::mouseClick(window.findChild<QWidget*>("超级链接框2"), Qt::LeftButton);
        // Exactly two addresses, both the same local file URL ending in the guide's index page.
        QCOMPARE(platform.web_addresses().size(), 2);
        QCOMPARE(platform.web_addresses()[0], platform.web_addresses()[1]);
        QVERIFY(platform.web_addresses()[0].startsWith("file:///"));
        QVERIFY(platform.web_addresses()[0].endsWith("/guide/index.html"));
    }

private:
    // Uses qFatal rather than QVERIFY because QVERIFY expands to a bare return, which cannot be
    // used in a function returning a pointer.
    static PictureButton* button(const QWidget& window, const QString& name) {
        auto* b = window.findChild<PictureButton*>(name);
        if (!b) qFatal("no navigation button %s", qPrintable(name));
        return b;
    }

    // Every box ticked; 选择框1, 选择框3 and 选择框9 made visible as an opened workbook would.
    static void tick_header_boxes(const QWidget& window) {
        for (const char* name : kHeaderBoxes) {
            auto* box = window.findChild<QCheckBox*>(QString::fromUtf8(name));
            QVERIFY(box);
            box->setChecked(true);
        }
        // Visibility is set after ticking, so the check can tell the unticking apart from any
        // change to visibility.
        window.findChild<QCheckBox*>("选择框1")->setVisible(true);
        window.findChild<QCheckBox*>("选择框3")->setVisible(true);
        window.findChild<QCheckBox*>("选择框9")->setVisible(true);
    }

    static void check_boxes_unticked_visibility_kept(const QWidget& window) {
        // The box name is passed as the failure message, so a failure says which box stayed
        // ticked.
        for (const char* name : kHeaderBoxes)
            QVERIFY2(!window.findChild<QCheckBox*>(QString::fromUtf8(name))->isChecked(), name);
        // isHidden is used rather than isVisible. A box on a page not shown is never visible, but
        // it is only hidden if it was hidden explicitly.
        QVERIFY(!window.findChild<QCheckBox*>("选择框1")->isHidden());
        QVERIFY(!window.findChild<QCheckBox*>("选择框3")->isHidden());
        QVERIFY(!window.findChild<QCheckBox*>("选择框9")->isHidden());
        // 选择框2 and 选择框10 were never shown by tick_header_boxes and must still be hidden.
        QVERIFY(window.findChild<QCheckBox*>("选择框2")->isHidden());
        QVERIFY(window.findChild<QCheckBox*>("选择框10")->isHidden());
    }

    std::unique_ptr<QTemporaryDir> run_dir_;
};

// QTEST_MAIN creates the QApplication and runs every private slot in order.
QTEST_MAIN(MainWindowTest)
#include "main_window_qtest.moc"
