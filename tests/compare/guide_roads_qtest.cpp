// The roads of the user guide the comparison walk-through does not take, done with the mouse and
// keyboard in the main window: the introduction and about pages, two pasted lists compared on
// "简单文本对比", repeated records removed from a workbook on "excel、mdb去重复", the changes between
// two versions of a list reported on "表格变化对比". Each step leaves
// its picture for the guide (tests/app/take_guide_pictures.sh); the results are checked, so a
// picture never shows a road that went wrong.

#include <QAbstractButton>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "app/application.h"
#include "app/main_window.h"
#include "app/support/screenshot_folder.h"
#include "support/page_fixture.h"

using namespace tabulon::testing;

// Each private slot walks one road of the guide on its own main window. init and cleanup run
// around every slot, so no window, scripted dialog answer or recorded message carries over from
// one road to the next.
class GuideRoads : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first slot and acts on the whole application, so each window that init
    // makes later shares the same look.
    void initTestCase() { tabulon::app::apply_look(*qApp); }

    void init() {
        window_ = std::make_unique<tabulon::app::MainWindow>();
        window_->show();
        // The window must be exposed before the first click or grab: clicks on a window that is
        // not yet shown can be lost, and pictures of it come out blank.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup() {
        // The session is checked while the window still exists; only then is the window destroyed
        // and the records cleared, so the next slot's messages() starts empty.
        session_.verify_ended_cleanly();
        window_.reset();
        session_.platform.clear_records();
    }

    void introduction_and_about() {
        take("intro");
        // This click on 图形按钮6 is the only step between the "intro" and "about" pictures.
        QTest::mouseClick(control<QWidget>(window_.get(), "图形按钮6"), Qt::LeftButton);
        take("about");
    }

    void pasted_lists() {
        QWidget* page = show_tab("简单文本对比");
        // 李四 is pasted twice in the first list and once in the second, so it is the one name both
        // lists share.
        paste_lines(page, "t_编辑框1", QStringLiteral("张三\r\n李四\r\n王五\r\n李四\r\n"));
        paste_lines(page, "t_编辑框2", QStringLiteral("李四\r\n赵六\r\n"));
        take("simple-text-1-pasted");
        QTest::mouseClick(control<QWidget>(page, "t_取交集"), Qt::LeftButton);
        // Only containment is checked, so the test does not depend on how the result box lays out
        // repeated names.
        QVERIFY(control<QPlainTextEdit>(page, "t_编辑框3")->toPlainText().contains(QStringLiteral("李四")));
        take("simple-text-2-result");
        QVERIFY(session_.platform.messages().isEmpty());
    }

    void repeated_records() {
        // Five records in which 张三 and 李四 each appear twice: records 3 and 5 are the repeats,
        // which gives the "去除重复记录 2 条" expected after the save.
        const QString source = session_.file("名单.xls");
        write_workbook(source, "名单", {"编号", "姓名"},
                       {{"1", "张三"}, {"2", "李四"}, {"3", "张三"}, {"4", "王五"}, {"5", "李四"}});
        QWidget* page = show_tab("excel、mdb去重复");
        // Dialog answers are scripted before the press, because the press is what opens the file
        // dialog.
        session_.platform.answer_open(source);
        press(page, "打开去重复");
        auto* sheets = control<QComboBox>(page, "组合框5");
        sheets->setCurrentIndex(sheets->findText(QStringLiteral("名单")));
        // The click lands at a fixed point inside the check box instead of at its centre. The
        // isChecked check right after it makes a missed click fail here, not at a later step.
        QTest::mouseClick(control<QCheckBox>(page, "选择框2"), Qt::LeftButton, {}, QPoint(8, 26));
        QVERIFY(control<QCheckBox>(page, "选择框2")->isChecked());
        press(page, "读入重复表");
        auto* fields = control<QListWidget>(page, "列表框4");
        const QList<QListWidgetItem*> name = fields->findItems(QStringLiteral("姓名"), Qt::MatchExactly);
        QVERIFY(!name.isEmpty());
        // The item is clicked at the centre of its visual rectangle on the viewport, as a user
        // would click it. The QVERIFY above ensures that the field was listed at all.
        QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(name.first()).center());
        take("dedupe-1-fields");
        const QString target = session_.file("不重复名单.xls");
        session_.platform.answer_save(target);
        press(page, "去除所选重复");
        QCOMPARE(session_.platform.messages(),
                 QStringList{QStringLiteral("删除完毕，保存成功！\n共读入 5 条记录，去除重复记录 2 条。")});
        take("dedupe-2-saved");
    }

    void change_report() {
        const QString old_version = session_.file("十一月.xlsx"), new_version = session_.file("十二月.csv");
        write_workbook(old_version, "十一月", {"工号", "姓名", "部门"},
                       {{"A01", "张三", "财务"}, {"A02", "李四", "销售"}, {"A03", "王五", "人事"}, {"A04", "赵六", "销售"}});
        // Against the old version: A01's department changes (财务→财务部), A02 and A03 stay the same,
        // A04 is gone and A05 is new. This gives the 新增 1, 删除 1, 修改 1, 未变 2 checked after the
        // comparison.
        write_bytes(new_version, "工号,姓名,部门\r\nA01,张三,财务部\r\nA02,李四,销售\r\nA03,王五,人事\r\nA05,周九,销售\r\n");
        QWidget* page = show_tab("表格变化对比");
        session_.platform.answer_open(old_version);
        press(page, "打开旧版本");
        control<QComboBox>(page, "变化_组合框1")->setCurrentIndex(0);
        QTest::mouseClick(control<QCheckBox>(page, "选择框9"), Qt::LeftButton, {}, QPoint(8, 16));
        press(page, "读入旧版本");
        session_.platform.answer_open(new_version);
        press(page, "打开新版本");
        QTest::mouseClick(control<QCheckBox>(page, "选择框10"), Qt::LeftButton, {}, QPoint(8, 16));
        press(page, "读入新版本");
        QCOMPARE(label_text(page, "变化_状态标签"), QStringLiteral("当前状态：读入成功！请进入第二步选择关键列，再开始对比。"));
        take("change-report-1-versions");
        auto* steps = control<QTabWidget>(page, "高级选择夹7");
        // Choosing the key column is done on the second tab (index 1) of 高级选择夹7, reached by
        // clicking its tab bar.
        QTest::mouseClick(steps->tabBar(), Qt::LeftButton, {}, steps->tabBar()->tabRect(1).center());
        auto* keys = control<QListWidget>(page, "变化_关键列");
        const QList<QListWidgetItem*> key = keys->findItems(QStringLiteral("工号"), Qt::MatchExactly);
        QVERIFY(!key.isEmpty());
        QTest::mouseClick(keys->viewport(), Qt::LeftButton, {}, keys->visualItemRect(key.first()).center());
        press(page, "开始对比");
        // startsWith lets further lines follow the four counts. On failure, the whole result text
        // is printed.
        QVERIFY2(control<QPlainTextEdit>(page, "变化_结果框")->toPlainText().startsWith(QStringLiteral("新增：1\n删除：1\n修改：1\n未变：2")),
                 qPrintable(control<QPlainTextEdit>(page, "变化_结果框")->toPlainText()));
        const QString report = session_.file("变化.xlsx");
        session_.platform.answer_save(report);
        press(page, "保存变化报告");
        // Records are cleared only in cleanup, so this exact list also shows that the reads
        // earlier in this slot raised no message.
        QCOMPARE(session_.platform.messages(), QStringList{QStringLiteral("对比完毕，保存完毕！")});
        take("change-report-2-counts");
    }

private:
    // Clicks 图形按钮2 first, then finds the tab by its caption, clicks it on the tab bar and returns
    // that tab's page. If no caption matches, qFatal ends the whole test run.
    QWidget* show_tab(const QString& caption) {
        QTest::mouseClick(control<QWidget>(window_.get(), "图形按钮2"), Qt::LeftButton);
        auto* quick = control<QTabWidget>(window_.get(), "高级选择夹1");
        for (int i = 0; i < quick->count(); ++i)
            if (quick->tabText(i) == caption) {
                QTest::mouseClick(quick->tabBar(), Qt::LeftButton, {}, quick->tabBar()->tabRect(i).center());
                return quick->widget(i);
            }
        qFatal("no tab %s", qPrintable(caption));
    }

    void press(QWidget* page, const char* button) {
        QWidget* b = control<QWidget>(page, button);
        // Clicking a disabled or hidden control does nothing without any error, so this check
        // makes such a step fail at the button concerned.
        QVERIFY2(b->isEnabled() && b->isVisible(), button);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Copied from a spreadsheet column (CR LF line ends) and pasted with Ctrl+V, as the page is
    // meant to be used.
    void paste_lines(QWidget* page, const char* box, const QString& text) {
        auto* edit = control<QPlainTextEdit>(page, box);
        // The click gives the box focus, so the Ctrl+V below reaches it.
        QTest::mouseClick(edit->viewport(), Qt::LeftButton);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(!edit->toPlainText().isEmpty());
    }

    void take(const QString& what) {
        // Pending events are handled first, so repaints from the last click appear in the grabbed
        // picture.
        QApplication::processEvents();
        // Each picture is saved twice: as guide-<what>.png in the screenshot folder, and through
        // save_guide_picture for the guide.
        QVERIFY(window_->grab().save(QDir(screenshot_folder()).filePath(QStringLiteral("guide-") + what + ".png")));
        QVERIFY(save_guide_picture(*window_, what));
    }

    PageSession session_;
    std::unique_ptr<tabulon::app::MainWindow> window_;
};

QTEST_MAIN(GuideRoads)
#include "guide_roads_qtest.moc"
