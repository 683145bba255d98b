// The "excel、mdb对比" page through its controls and the scripted platform: the road from opening
// two workbooks or Access files to the saved result read back, the order the buttons enforce,
// the guard messages, cancelled dialogs, failures reported with their reason (never as
// success), and the reset with its two reports.

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <utility>

#include "common/untouched_sources.h"
#include "compare/ui/excel_mdb_page.h"
#include "exchange/ui/work_files.h"
#include "support/page_fixture.h"

using namespace tabulon::testing;
using tabulon::compare::ExcelMdbPage;

namespace {

const char* const kLoadingButtons[] = {"打开表一", "读入表一", "打开表二", "读入表二"};
const QString kSavedMessage = QStringLiteral("对比完毕，保存完毕！");
const QString kResetDone = QStringLiteral("清除成功！友情提醒，将对比后的结果表及时保存到其它目录，否则下次结果将无法保存");
const QString kResetNothing = QStringLiteral("无清除数据！友情提醒，将对比后的结果表及时保存到其它目录，否则下次结果将无法保存");

}  // namespace

class ExcelMdbPageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { tabulon::app::apply_look(*qApp); }

    void init() {
        t_ = std::make_unique<PageUnderTest<ExcelMdbPage>>();
        QVERIFY(QTest::qWaitForWindowExposed(t_->page.get()));
    }

    void cleanup() {
        t_->session.verify_ended_cleanly();
        t_.reset();
    }

    void starts_with_only_the_first_open_button() {
        QCOMPARE(enabled_loading_buttons(), QStringList{"打开表一"});
        QVERIFY(!control<QCheckBox>(page(), "选择框1")->isVisibleTo(page()));
        QCOMPARE(label_text(page(), "状态标签"),
                 QStringLiteral("这是工作状态反映条，操作结果都会在这里反映。本软件任何操作不会对原文件有任何影响。"));
    }

    // xls sources without a header row: columns F1, F2; table-one keys repeated twice against a
    // table-two key repeated three times give six common rows.
    void common_rows_of_two_workbooks_saved_as_csv() {
        const QString one = source("一.xls"), two = source("二.xls");
        write_workbook(one, "Sheet1", {"a", "b"}, {{"k1", "x"}, {"K1", "y"}, {"k2", "z"}});
        write_workbook(two, "数据", {"c", "d"}, {{"k1", "p"}, {"k1", "q"}, {"k1", "r"}, {"k3", "s"}});
        const QByteArray one_bytes = file_bytes(one), two_bytes = file_bytes(two);

        load_both(one, "Sheet1", two, "数据");
        QCOMPARE(entries(page(), "列表框1"), (QStringList{"F1", "F2"}));
        QCOMPARE(entries(page(), "列表框2"), (QStringList{"F1", "F2"}));
        QVERIFY(QFile::exists(run_file("结果表.mdb")));
        QCOMPARE(enabled_loading_buttons(), QStringList());

        double_click(page(), "列表框1", "F2");
        double_click(page(), "列表框2", "F2");
        QCOMPARE(label_text(page(), "状态标签"), QStringLiteral("当前状态：添加成功！"));
        pick_key(page(), "组合框3", "F1");
        pick_key(page(), "组合框4", "F1");
        const QString target = source("共有.csv");
        t_->session.platform.answer_save(target);
        click(page(), "取交集");

        QCOMPARE(t_->session.platform.messages(), QStringList{kSavedMessage});
        QCOMPARE(t_->session.platform.save_filters().last(),
                 QStringLiteral("dBASE III (*.dbf)|*.dbf|Excel文档(*.xls)|*.xls|CSV文档(逗号分隔符)(*.csv)|*.csv|"
                                "文本文档(逗号分隔符)(*.txt)|*.txt|access文件(*.mdb)|*.mdb|"
                                "Excel2007(*.xlsx)|*.xlsx|CSV文档(UTF-8)(*.csv)|*.csv"));
        // The dialog proposed the result table's name, as the first entry's kind, beside table one.
        QCOMPARE(t_->session.platform.save_starts().last(), source("表一表二共有数.dbf"));
        QCOMPARE(label_text(page(), "状态标签"), QStringLiteral("对比完毕，保存完毕"));
        const Cells saved = read_back(target, "");
        QCOMPARE(int(saved.size()), 1 + 2 * 3);  // the column names, then k1 and K1 each with three
        QCOMPARE(saved[1].size(), std::size_t(2));
        QCOMPARE(file_bytes(one), one_bytes);
        QCOMPARE(file_bytes(two), two_bytes);
    }

    // An xlsx source: table two's dialog offers only xlsx, the header box is honoured (a title
    // with a blank becomes a column name like any other), the work database is the ACE one and the result is an Excel 2007 workbook with the sheet
    // "结果见表二" before the result sheet; the workbook leads the save dialog's kinds, and the
    // same result saved as dBASE reads back the same.
    void xlsx_with_header_row_saved_as_workbook() {
        const QString one = source("one.xlsx"), two = source("two.xlsx");
        write_workbook(one, "Sheet1", {"客户 姓名", "电话"}, {{"张三", "1"}, {"李四", "2"}});
        write_workbook(two, "Sheet1", {"客户 姓名", "城市"}, {{"李四", "北京"}, {"王五", "上海"}});

        t_->session.platform.answer_open(one);
        click(page(), "打开表一");
        QVERIFY(control<QCheckBox>(page(), "选择框1")->isVisibleTo(page()));
        control<QCheckBox>(page(), "选择框1")->setChecked(true);
        import_sheet("组合框1", "Sheet1", "读入表一");
        QCOMPARE(label_text(page(), "状态标签"),
                 QStringLiteral("当前状态：读入成功！操作无误请进入下面表操作，重来或想再次操作请清除即可。"));
        t_->session.platform.answer_open(two);
        click(page(), "打开表二");
        QCOMPARE(t_->session.platform.open_filters().last(), QStringLiteral("Excel2007(*.xlsx)|*.xlsx"));
        import_sheet("组合框2", "Sheet1", "读入表二");
        QCOMPARE(entries(page(), "列表框1"), (QStringList{"客户 姓名", "电话"}));
        QCOMPARE(entries(page(), "列表框2"), (QStringList{"客户 姓名", "城市"}));
        QVERIFY(QFile::exists(run_file("结果表.accdb")));

        click(page(), "按钮3");
        pick_key(page(), "组合框3", "客户 姓名");
        pick_key(page(), "组合框4", "客户 姓名");
        const QString target = source("结果.xlsx");
        t_->session.platform.answer_save(target);
        click(page(), "取表一不含表二");
        QCOMPARE(t_->session.platform.messages(), QStringList{kSavedMessage});
        QCOMPARE(t_->session.platform.save_filters().last(),
                 QStringLiteral("Excel2007(*.xlsx)|*.xlsx|dBASE III (*.dbf)|*.dbf|Excel文档(*.xls)|*.xls|"
                                "CSV文档(逗号分隔符)(*.csv)|*.csv|文本文档(逗号分隔符)(*.txt)|*.txt|"
                                "access文件(*.mdb)|*.mdb|CSV文档(UTF-8)(*.csv)|*.csv"));
        QCOMPARE(t_->session.platform.save_starts().last(), source("表一中不含表二数.xlsx"));
        std::vector<std::string> sheets;
        QVERIFY(tabulon::sheet::list_workbook_sheets(target.toStdString(), sheets).is_ok());
        QCOMPARE(sheets, (std::vector<std::string>{"结果见表二", "表一中不含表二数"}));
        QCOMPARE(read_back(target, "表一中不含表二数"), (Cells{{"客户 姓名", "电话"}, {"张三", "1"}}));

        const QString dbase = source("结果.dbf");
        t_->session.platform.answer_save(dbase);
        click(page(), "取表一不含表二");
        QCOMPARE(t_->session.platform.messages(), (QStringList{kSavedMessage, kSavedMessage}));
        QCOMPARE(read_back(dbase, ""), (Cells{{"客户 姓名", "电话"}, {"张三", "1"}}));
    }

    // An Access source lists its tables, leaves the header box hidden, and table two's dialog
    // offers xls and mdb; the rows of table two missing from table one (a Null key among them)
    // are saved as dBASE.
    void access_tables_saved_as_dbase() {
        const QString file = source("客户.mdb"), orders = source("订单.mdb");
        write_access_table(file, "客户", {"编号", "名称"}, {{"1", "甲"}, {"2", "乙"}});
        write_access_table(orders, "订单", {"客户", "金额"}, {{"2", "10"}, {"3", "20"}, {"", "30"}});

        t_->session.platform.answer_open(file);
        click(page(), "打开表一");
        QCOMPARE(items(page(), "组合框1"), QStringList{"客户"});
        QCOMPARE(label_text(page(), "状态标签"), QStringLiteral("打开完毕！请点击下拉菜单选择需要的表格名再读入"));
        QVERIFY(!control<QCheckBox>(page(), "选择框1")->isVisibleTo(page()));
        import_sheet("组合框1", "客户", "读入表一");
        t_->session.platform.answer_open(orders);
        click(page(), "打开表二");
        QCOMPARE(t_->session.platform.open_filters().last(), QStringLiteral("Excel2003及以下(*.xls)|*.xls|access文件(*.mdb)|*.mdb"));
        import_sheet("组合框2", "订单", "读入表二");

        click(page(), "按钮4");
        QCOMPARE(entries(page(), "列表框3"), (QStringList{"表二.客户", "表二.金额"}));
        pick_key(page(), "组合框3", "编号");
        pick_key(page(), "组合框4", "客户");
        const QString target = source("缺.dbf");
        t_->session.platform.answer_save(target);
        click(page(), "取表二不含表一");
        QCOMPARE(t_->session.platform.messages(), QStringList{kSavedMessage});
        QCOMPARE(read_back(target, ""), (Cells{{"客户", "金额"}, {"3", "20"}, {"", "30"}}));
    }

    // Opening chooses the first listed sheet, as the status text promises ("如果没有改动，默认为
    // “sheet1”"): 读入表一 reads it at once. The combo keeps its designed width; its list is wide
    // enough for a long sheet name. A source that lists nothing still asks for a choice.
    void opening_chooses_the_first_listed_sheet() {
        const QString book = source("季度.xlsx");
        write_workbook(book, "2024年第一季度销售", {"a", "b"}, {{"1", "2"}});
        write_workbook(book, "其它", {"c"}, {{"3"}});
        t_->session.platform.answer_open(book);
        click(page(), "打开表一");
        auto* sheets = control<tabulon::ui::DropDownCombo>(page(), "组合框1");
        QCOMPARE(items(page(), "组合框1"), (QStringList{"2024年第一季度销售", "其它"}));
        QCOMPARE(sheets->currentText(), QStringLiteral("2024年第一季度销售"));
        QCOMPARE(sheets->width(), 80);
        sheets->showPopup();
        QTRY_VERIFY(sheets->view()->isVisible());
        QVERIFY(sheets->view()->width() >
                sheets->view()->fontMetrics().horizontalAdvance(QStringLiteral("2024年第一季度销售")));
        sheets->hidePopup();
        QCOMPARE(sheets->width(), 80);
        click(page(), "读入表一");
        QCOMPARE(t_->session.platform.messages(), QStringList());
        QCOMPARE(entries(page(), "列表框1"), (QStringList{"F1", "F2"}));

        const QString empty = source("空.mdb");
        write_bytes(empty, QByteArray::fromStdString(tabulon::mdb::blank_database(tabulon::mdb::kBlankCreationDate)));
        t_->session.platform.answer_open(empty);
        click(page(), "打开表二");
        QCOMPARE(items(page(), "组合框2"), QStringList());
        QCOMPARE(control<QComboBox>(page(), "组合框2")->currentIndex(), -1);
        click(page(), "读入表二");
        QCOMPARE(t_->session.platform.messages(), QStringList{"还没有在下拉菜单中选择表名"});
        QCOMPARE(enabled_loading_buttons(), (QStringList{"打开表二", "读入表二"}));
    }

    // 第一行作表头 clicked after both sheets were read: both import buttons are enabled again, and
    // reading table one again replaces it (its first row now names the columns); its result
    // entries and key go, table two's stay, and the comparison runs on the new table.
    void header_box_lets_a_read_sheet_be_read_again() {
        const QString one = source("名单.xls"), two = source("号码.xls");
        write_workbook(one, "Sheet1", {"编号", "名称"}, {{"1", "甲"}, {"2", "乙"}});
        write_workbook(two, "Sheet1", {"1", "x"}, {{"3", "y"}});
        load_both(one, "Sheet1", two, "Sheet1");
        QCOMPARE(enabled_loading_buttons(), QStringList());
        click(page(), "按钮3");
        double_click(page(), "列表框2", "F2");
        pick_key(page(), "组合框3", "F1");

        control<QCheckBox>(page(), "选择框1")->click();
        QCOMPARE(enabled_loading_buttons(), (QStringList{"读入表一", "读入表二"}));
        click(page(), "读入表一");
        QCOMPARE(t_->session.platform.messages(), QStringList());
        QCOMPARE(entries(page(), "列表框1"), (QStringList{"编号", "名称"}));
        QCOMPARE(entries(page(), "列表框2"), (QStringList{"F1", "F2"}));
        QCOMPARE(entries(page(), "列表框3"), QStringList{"表二.F2"});
        QCOMPARE(control<QComboBox>(page(), "组合框3")->currentIndex(), -1);
        QCOMPARE(enabled_loading_buttons(), QStringList{"读入表二"});
        QCOMPARE(label_text(page(), "表一文件"), QStringLiteral("名单.xls"));

        double_click(page(), "列表框1", "名称");
        pick_key(page(), "组合框3", "编号");
        pick_key(page(), "组合框4", "F1");
        const QString target = source("共有.csv");
        t_->session.platform.answer_save(target);
        click(page(), "取交集");
        QCOMPARE(t_->session.platform.messages(), QStringList{kSavedMessage});
        const Cells saved = read_back(target, "");
        QCOMPARE(int(saved.size()), 2);  // the column names, then the one common row
        QCOMPARE(saved[1], (std::vector<std::string>{"x", "甲"}));
    }

    // Each file read is named over its column list, its full path as the tool tip; the reset
    // takes the names away.
    void read_files_are_named_over_their_columns() {
        QCOMPARE(label_text(page(), "表一文件"), QString());
        load_small_tables();
        for (const auto& [label, file] : {std::pair{"表一文件", "s1.xls"}, std::pair{"表二文件", "s2.xls"}}) {
            QCOMPARE(label_text(page(), label), QString::fromUtf8(file));
            QCOMPARE(control<QLabel>(page(), label)->toolTip(), source(QString::fromUtf8(file)));
        }
        click(page(), "清空全部");
        for (const char* label : {"表一文件", "表二文件"}) {
            QCOMPARE(label_text(page(), label), QString());
            QCOMPARE(control<QLabel>(page(), label)->toolTip(), QString());
        }
    }

    // A workbook that cannot be read: the reason is shown instead of "打开完毕！" over an empty
    // list; the import button is enabled as after any opening and then asks for a sheet.
    void unreadable_workbook_says_why() {
        const QString broken = source("broken.xls");
        write_bytes(broken, "this is no workbook");
        t_->session.platform.answer_open(broken);
        click(page(), "打开表一");
        QCOMPARE(t_->session.platform.messages().size(), 1);
        const QString shown = t_->session.platform.messages().first();
        QVERIFY2(shown.startsWith(QStringLiteral("打开失败！\n")) && shown.size() > 6, qPrintable(shown));
        QCOMPARE(label_text(page(), "状态标签"), QStringLiteral("当前状态：打开失败！"));
        QCOMPARE(items(page(), "组合框1"), QStringList());
        click(page(), "读入表一");
        QCOMPARE(t_->session.platform.messages().last(), QStringLiteral("还没有在下拉菜单中选择表名"));
    }

    void cancelled_open_dialog_only_says_so() {
        t_->session.platform.answer_open(std::nullopt);
        click(page(), "打开表一");
        QCOMPARE(label_text(page(), "状态标签"), QStringLiteral("当前状态：用户已取消！"));
        QCOMPARE(enabled_loading_buttons(), QStringList{"打开表一"});
        QCOMPARE(t_->session.platform.open_filters(),
                 QStringList{"Excel2003及以下(*.xls)|*.xls|Excel2007(*.xlsx)|*.xlsx|access文件(*.mdb)|*.mdb"});
    }

    // A file gone between opening and importing: "读入失败！" with the engine's reason, the status
    // says so, the column list is empty and the buttons stay as the import left them.
    void import_failure_shows_the_reason() {
        const QString one = source("gone.xls");
        write_workbook(one, "Sheet1", {"a"}, {{"1"}});
        t_->session.platform.answer_open(one);
        click(page(), "打开表一");
        QVERIFY(QFile::remove(one));
        tabulon::testing_support::forget_sources();  // the test removed it, not the program
        import_sheet("组合框1", "Sheet1", "读入表一");
        QCOMPARE(t_->session.platform.messages().size(), 1);
        const QString shown = t_->session.platform.messages().first();
        QVERIFY2(shown.startsWith(QStringLiteral("读入失败！\n")) && shown.size() > 6, qPrintable(shown));
        QCOMPARE(label_text(page(), "状态标签"), QStringLiteral("当前状态：读入失败！"));
        QCOMPARE(entries(page(), "列表框1"), QStringList());
        QCOMPARE(enabled_loading_buttons(), QStringList{"打开表二"});
    }

    void guards_of_the_comparison_buttons() {
        load_small_tables();
        // Empty result list: only that is said, even with no key chosen.
        click(page(), "取交集");
        QCOMPARE(t_->session.platform.messages(), QStringList{"结果表不能为空！"});
        click(page(), "按钮3");
        click(page(), "取交集");
        QCOMPARE(t_->session.platform.messages().last(), QStringLiteral("还没有选择需要对比的数据列"));
        QCOMPARE(t_->session.platform.save_filters(), QStringList());

        pick_key(page(), "组合框3", "F1");
        pick_key(page(), "组合框4", "F1");
        t_->session.platform.answer_save(std::nullopt);
        click(page(), "取交集");
        QCOMPARE(label_text(page(), "状态标签"), QStringLiteral("当前状态：用户已取消！"));

        // A column of table one in the result of "table two without table one": refused before
        // any save dialog (none is answered: one shown would count as unexpected), and the status
        // label keeps what it said before the click.
        const QStringList filters_before = t_->session.platform.save_filters();
        click(page(), "取表二不含表一");
        QCOMPARE(t_->session.platform.messages().last(), QStringLiteral("用此方法时，结果表中不能含表一的数据列"));
        QCOMPARE(label_text(page(), "状态标签"), QStringLiteral("当前状态：用户已取消！"));
        double_click(page(), "列表框2", "F1");
        click(page(), "取表一不含表二");
        QCOMPARE(t_->session.platform.messages().last(), QStringLiteral("用此方法时，结果表中不能含表二的数据列"));
        QCOMPARE(control<QListWidget>(page(), "列表框3")->currentRow(), 2);
        QCOMPARE(label_text(page(), "状态标签"), QStringLiteral("当前状态：添加成功！"));
        QCOMPARE(t_->session.platform.save_filters(), filters_before);
    }

    // A target kind the save step does not write: "保存失败", never the success message. The
    // tables deleted under the page: it says so before any save dialog and starts again.
    void failures_are_not_reported_as_saved() {
        load_small_tables();
        click(page(), "按钮3");
        pick_key(page(), "组合框3", "F1");
        pick_key(page(), "组合框4", "F1");
        const QString doc = source("result.doc");
        t_->session.platform.answer_save(doc);
        click(page(), "取交集");
        QCOMPARE(t_->session.platform.messages(), QStringList{"保存失败"});
        QVERIFY(!QFile::exists(doc));
        // Nothing runs any more: the label says what it said before the click.
        QCOMPARE(label_text(page(), "状态标签"), QStringLiteral("当前状态：添加成功！"));

        tabulon::ui::clean_work_files();
        click(page(), "取交集");
        QCOMPARE(t_->session.platform.messages().last(), QStringLiteral("读入的数据已不存在，请重新读入！"));
        QCOMPARE(t_->session.platform.save_filters().size(), 1);
        QCOMPARE(enabled_loading_buttons(), QStringList{"打开表一"});
        for (const char* list : {"列表框1", "列表框2", "列表框3"}) QCOMPARE(entries(page(), list), QStringList());
        QVERIFY(!t_->session.platform.messages().contains(kSavedMessage));
    }

    // Without a reset the second run of a comparison saves its own result, not the first one's.
    void second_run_saves_its_own_result() {
        load_small_tables();
        double_click(page(), "列表框1", "F1");
        pick_key(page(), "组合框3", "F1");
        pick_key(page(), "组合框4", "F1");
        const QString first = source("first.csv"), second = source("second.csv");
        t_->session.platform.answer_save(first);
        click(page(), "取表一不含表二");
        double_click(page(), "列表框1", "F2");
        pick_key(page(), "组合框3", "F2");
        pick_key(page(), "组合框4", "F2");
        t_->session.platform.answer_save(second);
        click(page(), "取表一不含表二");
        QCOMPARE(t_->session.platform.messages(), (QStringList{kSavedMessage, kSavedMessage}));
        QCOMPARE(read_back(first, ""), (Cells{{"F1"}, {"a"}, {"b"}}));
        QCOMPARE(read_back(second, ""), (Cells{{"F1", "F2"}, {"a", "1"}, {"c", "3"}}));
    }

    void reset_twice() {
        load_small_tables();
        click(page(), "按钮3");
        pick_key(page(), "组合框3", "F1");
        pick_key(page(), "组合框4", "F1");
        for (const QString& report : {kResetDone, kResetNothing}) {
            click(page(), "清空全部");
            QCOMPARE(label_text(page(), "状态标签"), report);
            QCOMPARE(enabled_loading_buttons(), QStringList{"打开表一"});
            QVERIFY(!control<QCheckBox>(page(), "选择框1")->isVisibleTo(page()));
            for (const char* list : {"列表框1", "列表框2", "列表框3"}) QCOMPARE(entries(page(), list), QStringList());
            for (const char* combo : {"组合框1", "组合框2", "组合框3", "组合框4"})
                QCOMPARE(items(page(), combo), QStringList());
            QVERIFY(!QFile::exists(run_file("结果表.mdb")));
        }
        QCOMPARE(t_->session.platform.messages(), QStringList());
    }

private:
    QWidget* page() const { return t_->page.get(); }
    QString source(const QString& name) const { return t_->session.file(name); }
    QString run_file(const QString& name) const { return t_->session.run_file(name); }

    QStringList enabled_loading_buttons() const {
        QStringList enabled;
        for (const char* name : kLoadingButtons)
            if (control<QPushButton>(page(), name)->isEnabled()) enabled << name;
        return enabled;
    }

    void import_sheet(const char* combo_name, const QString& sheet, const char* button) {
        auto* combo = control<QComboBox>(page(), combo_name);
        combo->setCurrentIndex(combo->findText(sheet));
        QVERIFY(combo->currentIndex() >= 0);
        click(page(), button);
    }

    void load_both(const QString& one, const QString& sheet_one, const QString& two, const QString& sheet_two) {
        t_->session.platform.answer_open(one);
        click(page(), "打开表一");
        QCOMPARE(label_text(page(), "状态标签"),
                 QStringLiteral("打开完毕！请点击下拉菜单选择需要的表格名再读入，如果没有改动，默认为“sheet1”"));
        import_sheet("组合框1", sheet_one, "读入表一");
        t_->session.platform.answer_open(two);
        click(page(), "打开表二");
        import_sheet("组合框2", sheet_two, "读入表二");
    }

    // Table one: a 1, b 2, c 3; table two: c 9, x 2 (columns F1, F2).
    void load_small_tables() {
        const QString one = source("s1.xls"), two = source("s2.xls");
        write_workbook(one, "Sheet1", {"a", "1"}, {{"b", "2"}, {"c", "3"}});
        write_workbook(two, "Sheet1", {"c", "9"}, {{"x", "2"}});
        load_both(one, "Sheet1", two, "Sheet1");
        QCOMPARE(t_->session.platform.messages(), QStringList());
    }

    std::unique_ptr<PageUnderTest<ExcelMdbPage>> t_;
};

QTEST_MAIN(ExcelMdbPageTest)
#include "excel_mdb_page_qtest.moc"
