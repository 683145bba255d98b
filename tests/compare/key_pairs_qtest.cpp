// Keys as users have them, on the comparison pages: the pair list filled by "增加对比列" and
// emptied by a double-click or the page's reset, the two clean-up boxes, and the text page's
// "第一行作表头" box, through the controls with the dialogs scripted.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "compare/ui/custom_text_page.h"
#include "compare/ui/dbf_page.h"
#include "exchange/ui/work_files.h"
#include "support/page_fixture.h"

using namespace tabulon::testing;
using tabulon::compare::CustomTextPage;
using tabulon::compare::DbfPage;
using tabulon::compare::ExcelMdbPage;

namespace {

// A saved result with its rows sorted: a join gives them in no promised order.
Cells sorted_rows(Cells cells) {
    if (!cells.empty()) std::sort(cells.begin() + 1, cells.end());
    return cells;
}

// The designed names of one comparison page's key controls.
struct KeyControls {
    const char* columns_one;
    const char* columns_two;
    const char* key_one;
    const char* key_two;
    const char* add_pair;
    const char* pairs;
    const char* ignore_blanks;
    const char* same_width;
    const char* clear_all;
};

const KeyControls kExcel = {"列表框1", "列表框2", "组合框3", "组合框4", "增加对比列", "对比列表",
                            "忽略空格框", "全半角框", "清空全部"};
const KeyControls kDbf = {"列表框5", "列表框7", "组合框7", "组合框6", "增加对比列1", "对比列表1",
                          "忽略空格框1", "全半角框1", "清空全部1"};
const KeyControls kText = {"_t_列表框5", "_t_列表框7", "_t_组合框7", "_t_组合框6", "_t_增加对比列", "_t_对比列表",
                           "_t_忽略空格框", "_t_全半角框", "_t_清空全部"};

// What every page's pair list does, whatever the tables: the boxes start unticked, a click
// without both keys says so, a pair is listed once, a double-click removes it, the reset
// empties the list.
template <class Page>
void pair_list_of_page(const KeyControls& c) {
    PageUnderTest<Page> t;
    QWidget* page = t.page.get();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    QVERIFY(!control<QCheckBox>(page, c.ignore_blanks)->isChecked());
    QVERIFY(!control<QCheckBox>(page, c.same_width)->isChecked());
    QCOMPARE(control<QCheckBox>(page, c.ignore_blanks)->text(), QStringLiteral("忽略首尾空格"));
    QCOMPARE(control<QCheckBox>(page, c.same_width)->text(), QStringLiteral("全角半角视为相同"));
    QCOMPARE(control<QPushButton>(page, c.add_pair)->text(), QStringLiteral("增加对比列"));
    QCOMPARE(entries(page, c.pairs), QStringList());

    click(page, c.add_pair);
    QCOMPARE(t.session.platform.messages(), QStringList{"还没有选择需要对比的数据列"});
    QCOMPARE(entries(page, c.pairs), QStringList());

    // The key combos are filled from the column lists, as after two imports.
    control<QListWidget>(page, c.columns_one)->addItems({"姓名", "电话"});
    control<QListWidget>(page, c.columns_two)->addItems({"名字", "手机"});
    pick_key(page, c.key_one, "姓名");
    pick_key(page, c.key_two, "名字");
    click(page, c.add_pair);
    QCOMPARE(t.status(), QStringLiteral("当前状态：添加成功！"));
    click(page, c.add_pair);
    pick_key(page, c.key_one, "电话");
    pick_key(page, c.key_two, "手机");
    click(page, c.add_pair);
    QCOMPARE(entries(page, c.pairs), (QStringList{"表一.姓名 = 表二.名字", "表一.电话 = 表二.手机"}));
    double_click(page, c.pairs, "表一.姓名 = 表二.名字");
    QCOMPARE(entries(page, c.pairs), QStringList{"表一.电话 = 表二.手机"});

    click(page, c.clear_all);
    QCOMPARE(entries(page, c.pairs), QStringList());
    QCOMPARE(t.session.platform.messages(), QStringList{"还没有选择需要对比的数据列"});
    t.session.verify_ended_cleanly();
}

}  // namespace

class KeyPairsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { tabulon::app::apply_look(*qApp); }

    void pair_list_on_every_comparison_page() {
        pair_list_of_page<ExcelMdbPage>(kExcel);
        pair_list_of_page<DbfPage>(kDbf);
        pair_list_of_page<CustomTextPage>(kText);
    }

    // Two csv files whose first lines name their columns: the listed pair and the combos'
    // pair both count, blanks around a name count only until "忽略首尾空格" is ticked, and the
    // saved rows keep their blanks.
    void text_files_with_header_lines_compared_on_two_pairs() {
        PageUnderTest<CustomTextPage> t;
        QWidget* page = t.page.get();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QCheckBox* header = control<QCheckBox>(page, "_t_选择框1");
        QCOMPARE(header->text(), QStringLiteral("第一行作表头"));
        QVERIFY(!header->isChecked());
        header->setChecked(true);
        const QString one = t.session.file("客户.csv"), two = t.session.file("订单.csv");
        write_bytes(one, "姓名,电话,备注\r\n张三,138,甲\r\n张三,139,乙\r\n\" 李四 \",138,丙\r\n");
        write_bytes(two, "名字,手机\r\n张三,138\r\n李四,138\r\n");
        import_file(t, one, "_t_编辑框1", "3", "_t_读入表一");
        import_file(t, two, "_t_编辑框2", "2", "_t_读入表二");
        QCOMPARE(t.session.platform.messages(), QStringList());
        QCOMPARE(entries(page, "_t_列表框5"), (QStringList{"姓名", "电话", "备注"}));
        QCOMPARE(entries(page, "_t_列表框7"), (QStringList{"名字", "手机"}));

        double_click(page, "_t_列表框5", "备注");
        pick_key(page, "_t_组合框7", "姓名");
        pick_key(page, "_t_组合框6", "名字");
        click(page, "_t_增加对比列");
        pick_key(page, "_t_组合框7", "电话");
        pick_key(page, "_t_组合框6", "手机");
        const QString exact = t.session.file("共有.csv");
        t.session.platform.answer_save(exact);
        click(page, "_t_取交集");
        QCOMPARE(read_back(exact, ""), (Cells{{"备注"}, {"甲"}}));
        // Step two's counts match on both pairs, and on the cleaned keys once the box is ticked.
        QCOMPARE(label_text(page, "_t_统计标签"),
                 QStringLiteral("上次对比：表一共 3 行，表二共 2 行；两表共有的对比列值 1 个；"
                                "表一中有、表二中没有的 2 行，表二中有、表一中没有的 1 行。"));

        control<QCheckBox>(page, "_t_忽略空格框")->setChecked(true);
        double_click(page, "_t_列表框5", "姓名");
        const QString trimmed = t.session.file("忽略空格.csv");
        t.session.platform.answer_save(trimmed);
        click(page, "_t_取交集");
        QCOMPARE(sorted_rows(read_back(trimmed, "")), sorted_rows(Cells{{"备注", "姓名"}, {"甲", "张三"}, {"丙", " 李四 "}}));
        QCOMPARE(label_text(page, "_t_统计标签"),
                 QStringLiteral("上次对比：表一共 3 行，表二共 2 行；两表共有的对比列值 2 个；"
                                "表一中有、表二中没有的 1 行，表二中有、表一中没有的 0 行。"));
        QCOMPARE(t.session.platform.messages(), (QStringList{"对比完毕，保存完毕！", "对比完毕，保存完毕！"}));

        // The work-file cleanup unticks the header box with the others.
        tabulon::ui::clean_work_files();
        QVERIFY(!header->isChecked());
        t.session.verify_ended_cleanly();
    }

private:
    static void import_file(PageUnderTest<CustomTextPage>& t, const QString& path, const char* count_box,
                            const QString& count, const char* button) {
        control<QLineEdit>(t.page.get(), count_box)->setText(count);
        t.session.platform.answer_open(path);
        click(t.page.get(), button);
    }
};

QTEST_MAIN(KeyPairsTest)
#include "key_pairs_qtest.moc"
