// The "dbf对比" page through its controls and the scripted platform: two dBASE files imported
// in any order, the selection panel with its single-column buttons, a comparison saved and read
// back, a failed import, and the reset. Status texts go to 状态标签 of the "excel、mdb对比" page,
// built beside it as the main window does.

#include <QApplication>
#include <QTest>

#include "compare/ui/dbf_page.h"
#include "exchange/ui/work_files.h"
#include "common/offered_kinds.h"
#include "support/page_fixture.h"

using namespace tabulon::testing;
using tabulon::compare::DbfPage;

class DbfPageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { tabulon::app::apply_look(*qApp); }

    void init() {
        t_ = std::make_unique<PageUnderTest<DbfPage>>();
        QVERIFY(QTest::qWaitForWindowExposed(t_->page.get()));
    }

    void cleanup() {
        t_->session.verify_ended_cleanly();
        t_.reset();
    }

    // Table two imported first; the rows of table two missing from table one saved as an xls
    // workbook with one sheet named after the result table.
    void two_dbase_files_compared_and_saved_as_xls() {
        write_dbase(source("one.dbf"), {"ID", "NAME"}, {{"1", "甲"}, {"2", "乙"}});
        write_dbase(source("two.dbf"), {"CODE", "CITY"}, {{"2", "北京"}, {"4", "上海"}, {"5", "广州"}});
        const QByteArray one_bytes = file_bytes(source("one.dbf"));
        import_file(source("two.dbf"), "按钮7");
        import_file(source("one.dbf"), "按钮6");
        QCOMPARE(entries(page(), "列表框5"), (QStringList{"ID", "NAME"}));
        QCOMPARE(entries(page(), "列表框7"), (QStringList{"CODE", "CITY"}));
        QCOMPARE(t_->session.platform.open_filters().first(), QStringLiteral("Dbf文档(*.dbf)|*.dbf|"));
        // Each file read is named over its column list, the full path as the tool tip.
        QCOMPARE(label_text(page(), "表一文件1"), QStringLiteral("one.dbf"));
        QCOMPARE(label_text(page(), "表二文件1"), QStringLiteral("two.dbf"));
        QCOMPARE(control<QLabel>(page(), "表二文件1")->toolTip(), source("two.dbf"));

        control<QListWidget>(page(), "列表框7")->setCurrentRow(1);
        click(page(), "按钮10");
        QCOMPARE(status(), QStringLiteral("当前状态：添加成功！"));
        pick_key(page(), "组合框7", "ID");
        pick_key(page(), "组合框6", "CODE");
        const QString target = source("缺.xls");
        t_->session.platform.answer_save(target);
        click(page(), "取表二不含表一1");
        QCOMPARE(t_->session.platform.messages(), QStringList{"对比完毕，保存完毕！"});
        std::vector<std::string> sheets;
        QVERIFY(tabulon::sheet::list_workbook_sheets(target.toStdString(), sheets).is_ok());
        QCOMPARE(sheets, std::vector<std::string>{"表二中不含表一数"});
        QCOMPARE(read_back(target, "表二中不含表一数"), (Cells{{"CITY"}, {"上海"}, {"广州"}}));
        QCOMPARE(file_bytes(source("one.dbf")), one_bytes);
        QCOMPARE(offered_kinds(t_->session.platform.save_filters().last()), kJetPageKinds);
        // Table one's folder and the result's name, though table two was opened first.
        QCOMPARE(t_->session.platform.save_starts().last(), source("表二中不含表一数.dbf"));

        // The same result as an Excel 2007 workbook, which opens on the result sheet.
        t_->session.platform.answer_save(source("缺.xlsx"));
        click(page(), "取表二不含表一1");
        sheets.clear();
        QVERIFY(tabulon::sheet::list_workbook_sheets(source("缺.xlsx").toStdString(), sheets).is_ok());
        QCOMPARE(sheets, (std::vector<std::string>{"结果见表二", "表二中不含表一数"}));
        QCOMPARE(read_back(source("缺.xlsx"), "表二中不含表一数"), (Cells{{"CITY"}, {"上海"}, {"广州"}}));
    }

    // 》 and 《 need a chosen entry; 》》 twice adds every column twice; a double-click on the
    // result list removes the entry under it; 清空结果表 empties it; opening a key combo's list
    // refills it from its own table and leaves it without a choice.
    void selection_panel() {
        write_dbase(source("p.dbf"), {"A", "B"}, {{"1", "2"}});
        write_dbase(source("q.dbf"), {"C"}, {{"1"}});
        import_file(source("p.dbf"), "按钮6");
        import_file(source("q.dbf"), "按钮7");

        click(page(), "按钮8");
        QCOMPARE(t_->session.platform.messages(), QStringList{"您还没有选择任何一个字段"});
        QCOMPARE(entries(page(), "列表框6"), QStringList());
        click(page(), "按钮9");
        click(page(), "按钮9");
        QCOMPARE(entries(page(), "列表框6"), (QStringList{"表一.A", "表一.B", "表一.A", "表一.B"}));
        QCOMPARE(control<QListWidget>(page(), "列表框5")->currentRow(), 1);
        double_click(page(), "列表框7", "C");
        double_click(page(), "列表框6", "表一.B");
        QCOMPARE(entries(page(), "列表框6"), (QStringList{"表一.A", "表一.A", "表一.B", "表二.C"}));
        click(page(), "按钮12");
        QCOMPARE(entries(page(), "列表框6"), QStringList());

        pick_key(page(), "组合框7", "B");
        auto* key = control<tabulon::ui::DropDownCombo>(page(), "组合框7");
        key->showPopup();
        key->hidePopup();
        QCOMPARE(key->currentIndex(), -1);
        QCOMPARE(items(page(), "组合框7"), (QStringList{"A", "B"}));
        pick_key(page(), "组合框6", "C");
        QCOMPARE(items(page(), "组合框6"), QStringList{"C"});
    }

    // A second dBASE file as table one without a reset: "读入失败！" with the reason, and the list
    // shows the table loaded first.
    void second_table_one_fails_with_its_reason() {
        write_dbase(source("r.dbf"), {"X"}, {{"1"}});
        write_dbase(source("s.dbf"), {"Y"}, {{"1"}});
        import_file(source("r.dbf"), "按钮6");
        import_file(source("s.dbf"), "按钮6");
        QCOMPARE(t_->session.platform.messages().size(), 1);
        QVERIFY2(t_->session.platform.messages().first().startsWith(QStringLiteral("读入失败！\n")),
                 qPrintable(t_->session.platform.messages().first()));
        QCOMPARE(entries(page(), "列表框5"), QStringList{"X"});
    }

    void cancelled_open_dialog_is_silent() {
        t_->session.platform.answer_open(std::nullopt);
        click(page(), "按钮6");
        QCOMPARE(t_->session.platform.messages(), QStringList());
    }

    void reset_twice() {
        write_dbase(source("t.dbf"), {"X"}, {{"1"}});
        import_file(source("t.dbf"), "按钮6");
        click(page(), "按钮9");
        const QString before = status();
        for (int i = 0; i < 2; ++i) {
            click(page(), "清空全部1");
            for (const char* list : {"列表框5", "列表框6", "列表框7"}) QCOMPARE(entries(page(), list), QStringList());
            for (const char* combo : {"组合框6", "组合框7"}) QCOMPARE(items(page(), combo), QStringList());
            QCOMPARE(label_text(page(), "表一文件1"), QString());
            QVERIFY(!QFile::exists(t_->session.run_file("结果表.mdb")));
            QCOMPARE(status(), before);
        }
        // After a reset the page works again from the start.
        import_file(source("t.dbf"), "按钮6");
        QCOMPARE(entries(page(), "列表框5"), QStringList{"X"});
        QCOMPARE(t_->session.platform.messages(), QStringList());
    }

private:
    QWidget* page() const { return t_->page.get(); }
    QString source(const QString& name) const { return t_->session.file(name); }
    QString status() const { return t_->status(); }

    void import_file(const QString& path, const char* button) {
        t_->session.platform.answer_open(path);
        click(page(), button);
    }

    std::unique_ptr<PageUnderTest<DbfPage>> t_;
};

QTEST_MAIN(DbfPageTest)
#include "dbf_page_qtest.moc"
