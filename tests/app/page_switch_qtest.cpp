// Loaded tables stay with the page that loaded them while the user looks at other pages: back on
// the page, its lists still name its tables and a comparison or a query on them saves its result.
// Each page keeps its own work database, so another page's load or clear leaves it alone. Where a
// page's tables are gone all the same (deleted outside the program), the page says so and starts
// again instead of failing after the save dialog.

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <map>
#include <tuple>

#include "advanced/support/page_driver.h"
#include "advanced/ui/advanced_page.h"
#include "app/main_window.h"
#include "compare/support/page_fixture.h"
#include "compare/ui/dbf_page.h"
#include "compare/ui/excel_mdb_page.h"
#include "diff/ui/diff_page.h"
#include "exchange/ui/flex_grid.h"
#include "exchange/ui/small_widgets.h"
#include "workdb/page_folders.h"
#include "workdb/work_database.h"

using namespace tabulon::testing;
using tabulon::app::MainWindow;

namespace {

const QString kSaved = QStringLiteral("对比完毕，保存完毕！");
const QString kQuerySaved = QStringLiteral("保存完毕！");
const QString kTablesGone = QStringLiteral("读入的数据已不存在，请重新读入！");

void navigate(const MainWindow& window, const char* button) {
    QTest::mouseClick(control<tabulon::ui::PictureButton>(&window, button), Qt::LeftButton);
}

QTabWidget* quick_tabs(const MainWindow& window) { return control<QTabWidget>(&window, "高级选择夹1"); }

template <class Page>
Page* quick_page(const MainWindow& window) {
    QTabWidget* tabs = quick_tabs(window);
    for (int i = 0; i < tabs->count(); ++i)
        if (auto* page = qobject_cast<Page*>(tabs->widget(i))) return page;
    qFatal("no such quick page");
    return nullptr;
}

tabulon::advanced::AdvancedPage* query_page(const MainWindow& window) {
    for (auto* page : window.findChildren<tabulon::advanced::AdvancedPage*>())
        if (page->kind() == tabulon::advanced::AdvancedKind::query) return page;
    qFatal("no query page");
    return nullptr;
}

// The user's ways of looking elsewhere and coming back to the comparison page.
using Visit = std::function<void(const MainWindow&, PageSession&)>;

const std::map<QString, Visit>& visits() {
    static const std::map<QString, Visit> all = {
        {"关于软件", [](const MainWindow& w, PageSession&) { navigate(w, "图形按钮6"); navigate(w, "图形按钮2"); }},
        {"高级查询", [](const MainWindow& w, PageSession&) { navigate(w, "图形按钮3"); navigate(w, "图形按钮2"); }},
        {"the same button again", [](const MainWindow& w, PageSession&) { navigate(w, "图形按钮2"); }},
        {"dbf对比 loads and clears its own tables",
         [](const MainWindow& w, PageSession& session) {
             auto* dbf = quick_page<tabulon::compare::DbfPage>(w);
             quick_tabs(w)->setCurrentWidget(dbf);
             const QString one = session.file("甲.dbf");
             write_dbase(one, {"CODE"}, {{"1"}});
             session.platform.answer_open(one);
             click(dbf, "按钮6");
             QCOMPARE(entries(dbf, "列表框5"), QStringList{"CODE"});
             click(dbf, "清空全部1");
             navigate(w, "图形按钮6");
             navigate(w, "图形按钮2");
             quick_tabs(w)->setCurrentWidget(quick_page<tabulon::compare::ExcelMdbPage>(w));
         }},
    };
    return all;
}

// Two small workbooks loaded on "excel、mdb对比" with every column of table one in the result
// and F1 as both keys: table one a 1, b 2, c 3; table two c 9, x 2.
void load_comparison(QWidget* page, PageSession& session) {
    const QString one = session.file("s1.xls"), two = session.file("s2.xls");
    write_workbook(one, "Sheet1", {"a", "1"}, {{"b", "2"}, {"c", "3"}});
    write_workbook(two, "Sheet1", {"c", "9"}, {{"x", "2"}});
    session.platform.answer_open(one);
    click(page, "打开表一");
    control<QComboBox>(page, "组合框1")->setCurrentIndex(0);
    click(page, "读入表一");
    session.platform.answer_open(two);
    click(page, "打开表二");
    control<QComboBox>(page, "组合框2")->setCurrentIndex(0);
    click(page, "读入表二");
    click(page, "按钮3");
    pick_key(page, "组合框3", "F1");
    pick_key(page, "组合框4", "F1");
}

// A csv of two columns read on 高级查询.
void load_query(tabulon::advanced::AdvancedPage* page, PageSession& session) {
    const QString source = session.file("源.csv");
    write_bytes(source, "a,1\r\nb,2\r\n");
    tabulon::advanced_test::open_and_read(page, session.platform, source, -1, false, "2");
}

// Two versions read on "表格变化对比" with 工号 as the key: 001 changed, 002 removed, 003 added.
void load_versions(QWidget* page, PageSession& session) {
    const QString old_version = session.file("旧.csv"), new_version = session.file("新.csv");
    if (!QFile::exists(old_version)) {  // written once: a source read again must not change
        write_bytes(old_version, "工号,姓名\r\n001,甲\r\n002,乙\r\n");
        write_bytes(new_version, "工号,姓名\r\n001,丙\r\n003,丁\r\n");
    }
    for (const auto& [path, open, box, import] :
         {std::tuple{old_version, "打开旧版本", "选择框9", "读入旧版本"},
          std::tuple{new_version, "打开新版本", "选择框10", "读入新版本"}}) {
        session.platform.answer_open(path);
        click(page, open);
        control<QCheckBox>(page, box)->setChecked(true);
        click(page, import);
    }
    auto* keys = control<QListWidget>(page, "变化_关键列");
    keys->findItems(QStringLiteral("工号"), Qt::MatchExactly).first()->setSelected(true);
}

}  // namespace

class PageSwitchTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { tabulon::app::apply_look(*qApp); }

    void comparison_survives_a_visit_elsewhere_data() {
        QTest::addColumn<QString>("visit");
        for (const auto& [name, visit] : visits()) QTest::newRow(qPrintable(name)) << name;
    }

    void comparison_survives_a_visit_elsewhere() {
        QFETCH(QString, visit);
        PageSession session;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        navigate(window, "图形按钮2");
        auto* page = quick_page<tabulon::compare::ExcelMdbPage>(window);
        quick_tabs(window)->setCurrentWidget(page);
        load_comparison(page, session);
        QCOMPARE(session.platform.messages(), QStringList());

        visits().at(visit)(window, session);
        QCOMPARE(quick_tabs(window)->currentWidget(), page);
        QCOMPARE(entries(page, "列表框3"), (QStringList{"表一.F1", "表一.F2"}));

        const QString out = session.file("共有.csv");
        session.platform.answer_save(out);
        click(page, "取交集");
        QCOMPARE(session.platform.messages().value(session.platform.messages().size() - 1), kSaved);
        QCOMPARE(read_back(out, ""), (Cells{{"F1", "F2"}, {"c", "3"}}));
        session.verify_ended_cleanly();
    }

    // Back on the page, a double-click on the loaded file lists its columns and structure again,
    // read from the page's work database.
    void query_survives_a_visit_to_about() {
        PageSession session;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        navigate(window, "图形按钮3");
        auto* page = query_page(window);
        load_query(page, session);
        QCOMPARE(session.platform.messages(), QStringList());

        navigate(window, "图形按钮6");
        navigate(window, "图形按钮3");
        auto* files = control<QListWidget>(page, "列表框8");
        QCOMPARE(files->count(), 1);
        control<QListWidget>(page, "列表框9")->clear();
        files->setCurrentRow(0);
        emit files->itemDoubleClicked(files->item(0));
        QCOMPARE(entries(page, "列表框9"), (QStringList{"F1", "F2"}));
        QCOMPARE(control<tabulon::ui::FlexGrid>(page, "超级表格1")->rows(), 3);
        QCOMPARE(session.platform.messages(), QStringList());
        session.verify_ended_cleanly();
    }

    // The page's database deleted behind its back: the message, no save dialog, and the page at
    // its start with nothing listed.
    void a_page_whose_tables_vanished_starts_again() {
        PageSession session;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        navigate(window, "图形按钮2");
        auto* comparison = quick_page<tabulon::compare::ExcelMdbPage>(window);
        quick_tabs(window)->setCurrentWidget(comparison);
        load_comparison(comparison, session);
        tabulon::workdb::delete_work_files();
        click(comparison, "取交集");
        QCOMPARE(session.platform.messages(), QStringList{kTablesGone});
        for (const char* list : {"列表框1", "列表框2", "列表框3"}) QCOMPARE(entries(comparison, list), QStringList());
        for (const char* combo : {"组合框1", "组合框2", "组合框3", "组合框4"})
            QCOMPARE(items(comparison, combo), QStringList());
        QVERIFY(control<QPushButton>(comparison, "打开表一")->isEnabled());
        QVERIFY(!control<QPushButton>(comparison, "打开表二")->isEnabled());

        navigate(window, "图形按钮3");
        auto* query = query_page(window);
        load_query(query, session);
        tabulon::workdb::delete_work_files();
        control<QPushButton>(query, "按钮1")->click();
        QCOMPARE(session.platform.messages(), (QStringList{kTablesGone, kTablesGone}));
        for (const char* list : {"列表框8", "隐藏列表框", "列表框10", "列表框9"}) QCOMPARE(entries(query, list), QStringList());
        QCOMPARE(session.platform.save_filters().size(), 0);
        session.verify_ended_cleanly();
    }

    // "表格变化对比" keeps its versions in its own folder through a change of tab (its header boxes
    // unticked), runs on them back on the page, and the page's reset and the window's end remove
    // its work files; its versions deleted behind its back put it back at its start.
    void change_report_page_keeps_its_own_folder() {
        PageSession session;
        const QString folder = session.run_file(QStringLiteral("pages/表格变化对比"));
        const QString database = QDir(folder).filePath(QStringLiteral("结果表.mdb"));
        {
            MainWindow window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            navigate(window, "图形按钮2");
            auto* page = quick_page<tabulon::diff::DiffPage>(window);
            quick_tabs(window)->setCurrentWidget(page);
            load_versions(page, session);
            QVERIFY(QFile::exists(database));
            control<QCheckBox>(page, "选择框9")->setChecked(true);

            quick_tabs(window)->setCurrentWidget(quick_page<tabulon::compare::ExcelMdbPage>(window));
            QVERIFY(!control<QCheckBox>(page, "选择框9")->isChecked());
            QVERIFY(QFile::exists(database));
            quick_tabs(window)->setCurrentWidget(page);
            click(page, "开始对比");
            QCOMPARE(control<QPlainTextEdit>(page, "变化_结果框")->toPlainText().section('\n', 0, 3),
                     QStringLiteral("新增：1\n删除：1\n修改：1\n未变：0"));

            click(page, "变化_清空全部");
            QVERIFY(!QFile::exists(database));
            QCOMPARE(entries(page, "变化_列表框1"), QStringList());

            load_versions(page, session);
            QVERIFY(QFile::exists(database));
            tabulon::workdb::delete_work_files();
            click(page, "开始对比");
            QCOMPARE(session.platform.messages(), QStringList{kTablesGone});
            QCOMPARE(entries(page, "变化_关键列"), QStringList());
            QVERIFY(control<QPushButton>(page, "打开旧版本")->isEnabled());

            load_versions(page, session);
            QVERIFY(QFile::exists(database));
        }
        QVERIFY(!QFile::exists(database));
        session.verify_ended_cleanly();
    }
};

QTEST_MAIN(PageSwitchTest)
#include "page_switch_qtest.moc"
