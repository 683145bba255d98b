// The "自定义文本对比" page through its controls and the scripted platform: csv and delimited
// txt files imported with their column counts and the shared delimiter box, the selection
// panel, the comparisons saved and read back, the import messages, and the reset. Status texts
// go to 状态标签 of the "excel、mdb对比" page, built beside it as the main window does.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "compare/ui/custom_text_page.h"
#include "exchange/ui/work_files.h"
#include "support/page_fixture.h"

using namespace tabulon::testing;
using tabulon::compare::CustomTextPage;

class CustomTextPageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { tabulon::app::apply_look(*qApp); }

    void init() {
        t_ = std::make_unique<PageUnderTest<CustomTextPage>>();
        QVERIFY(QTest::qWaitForWindowExposed(t_->page.get()));
    }

    void cleanup() {
        t_->session.verify_ended_cleanly();
        t_.reset();
    }

    // Two csv files of two columns: the rows of table one whose key is missing from table two,
    // keys equal in any letter case, saved as an Access database.
    void csv_files_compared_and_saved_as_access() {
        const QString one = source("一.csv"), two = source("二.csv");
        write_bytes(one, "k1,甲\r\nK2,乙\r\nk3,丙\r\n");
        write_bytes(two, "x,k2\r\ny,k9\r\n");
        const QByteArray one_bytes = file_bytes(one), two_bytes = file_bytes(two);
        import_file(one, "_t_编辑框1", "2", "_t_读入表一");
        import_file(two, "_t_编辑框2", "2", "_t_读入表二");
        QCOMPARE(entries(page(), "_t_列表框5"), (QStringList{"F1", "F2"}));
        QCOMPARE(entries(page(), "_t_列表框7"), (QStringList{"F1", "F2"}));
        QCOMPARE(t_->session.platform.open_filters().first(),
                 QStringLiteral("csv文件(逗号分隔符)(*.csv)|*.csv|文本文档(自定义分隔符)(*.txt)|*.txt"));

        click(page(), "_t_按钮6");
        QCOMPARE(entries(page(), "_t_列表框6"), (QStringList{"表一.F1", "表一.F2"}));
        QCOMPARE(status(), QStringLiteral("当前状态：添加成功！"));
        pick_key(page(), "_t_组合框7", "F1");
        pick_key(page(), "_t_组合框6", "F2");
        const QString target = source("结果.mdb");
        t_->session.platform.answer_save(target);
        click(page(), "_t_取表一不含表二");
        QCOMPARE(t_->session.platform.messages(), QStringList{"对比完毕，保存完毕！"});
        QCOMPARE(status(), QStringLiteral("对比完毕，保存完毕"));
        QCOMPARE(read_back(target, "表一中不含表二数"), (Cells{{"F1", "F2"}, {"k1", "甲"}, {"k3", "丙"}}));
        QCOMPARE(file_bytes(one), one_bytes);
        QCOMPARE(file_bytes(two), two_bytes);
    }

    // A three-column txt with "|" as delimiter imports as F1..F3; the common rows, m x n, are
    // saved as a txt file.
    void delimited_txt_common_rows() {
        const QString one = source("a.txt"), two = source("b.txt");
        write_bytes(one, "1|a|x\r\n1|b|y\r\n2|c|z\r\n");
        write_bytes(two, "1\r\n1\r\n3\r\n");
        control<QLineEdit>(page(), "分隔符编辑框")->setText("|");
        import_file(one, "_t_编辑框1", "3", "_t_读入表一");
        import_file(two, "_t_编辑框2", "1", "_t_读入表二");
        QCOMPARE(entries(page(), "_t_列表框5"), (QStringList{"F1", "F2", "F3"}));
        QCOMPARE(entries(page(), "_t_列表框7"), QStringList{"F1"});

        double_click(page(), "_t_列表框5", "F2");
        double_click(page(), "_t_列表框7", "F1");
        pick_key(page(), "_t_组合框7", "F1");
        pick_key(page(), "_t_组合框6", "F1");
        const QString target = source("共有.txt");
        t_->session.platform.answer_save(target);
        click(page(), "_t_取交集");
        QCOMPARE(t_->session.platform.messages(), QStringList{"对比完毕，保存完毕！"});
        const Cells saved = read_back(target, "");
        QCOMPARE(saved.size(), std::size_t(1 + 2 * 2));
        QCOMPARE(saved.front(), (std::vector<std::string>{"F2", "F1"}));
    }

    // A folder whose name holds blanks, brackets, a quote and a semicolon, and a non-BMP
    // character in a file name: the road goes through as for any other path.
    void paths_users_really_have() {
        QVERIFY(QDir().mkpath(source("客户 [2024]'s;数据")));
        const QString one = source("客户 [2024]'s;数据/a]b 𠀀.csv"), two = source("客户 [2024]'s;数据/二.csv");
        write_bytes(one, "1\r\n2\r\n");
        write_bytes(two, "2\r\n");
        import_file(one, "_t_编辑框1", "1", "_t_读入表一");
        import_file(two, "_t_编辑框2", "1", "_t_读入表二");
        QCOMPARE(t_->session.platform.messages(), QStringList());
        click(page(), "_t_按钮6");
        pick_key(page(), "_t_组合框7", "F1");
        pick_key(page(), "_t_组合框6", "F1");
        const QString target = source("客户 [2024]'s;数据/结果 [1].csv");
        t_->session.platform.answer_save(target);
        click(page(), "_t_取表一不含表二");
        QCOMPARE(t_->session.platform.messages(), QStringList{"对比完毕，保存完毕！"});
        QCOMPARE(read_back(target, ""), (Cells{{"F1"}, {"1"}}));
    }

    // Every kind is offered, the text page's own first; the dialog starts on the result's name
    // beside table one (not beside table two, opened last). A csv result is GB18030 unless its
    // UTF-8 entry is chosen, and a workbook is written from text sources too.
    void results_in_every_kind_and_the_chosen_encoding() {
        QVERIFY(QDir().mkpath(source("一")) && QDir().mkpath(source("二")));
        const QString one = source("一/客户.csv"), two = source("二/订单.csv");
        write_bytes(one, "1,张三\r\n2,李四\r\n");
        write_bytes(two, "2\r\n");
        import_file(one, "_t_编辑框1", "2", "_t_读入表一");
        import_file(two, "_t_编辑框2", "1", "_t_读入表二");
        click(page(), "_t_按钮6");
        pick_key(page(), "_t_组合框7", "F1");
        pick_key(page(), "_t_组合框6", "F1");
        const QByteArray rows = "\"F1\",\"F2\"\r\n\"1\",\"张三\"\r\n";
        const struct {
            const char* name;
            QString entry;  // the dialog entry chosen; empty: the first that fits the name
            QByteArray bytes;
        } saves[] = {
            {"默认.csv", {}, QByteArray::fromStdString(tabulon::encode_for_writing(rows.toStdString()))},
            {"统一码.csv", QStringLiteral("CSV文档(UTF-8)(*.csv)"), "\xEF\xBB\xBF" + rows},
        };
        for (const auto& save : saves) {
            t_->session.platform.answer_save(source(save.name), save.entry);
            click(page(), "_t_取表一不含表二");
            QCOMPARE(file_bytes(source(save.name)), save.bytes);
        }
        t_->session.platform.answer_save(source("工作簿.xlsx"));
        click(page(), "_t_取表一不含表二");
        QCOMPARE(t_->session.platform.messages(), QStringList(3, QStringLiteral("对比完毕，保存完毕！")));
        QCOMPARE(read_back(source("工作簿.xlsx"), "表一中不含表二数"), (Cells{{"F1", "F2"}, {"1", "张三"}}));
        QCOMPARE(t_->session.platform.save_filters().last(),
                 QStringLiteral("dBASE III (*.dbf)|*.dbf|Excel文档(*.xls)|*.xls|CSV文档(逗号分隔符)(*.csv)|*.csv|"
                                "文本文档(逗号分隔符)(*.txt)|*.txt|access文件(*.mdb)|*.mdb|"
                                "Excel2007(*.xlsx)|*.xlsx|CSV文档(UTF-8)(*.csv)|*.csv"));
        QCOMPARE(t_->session.platform.save_starts().first(), source("一/表一中不含表二数.dbf"));
    }

    void multi_column_txt_needs_a_delimiter() {
        const QString one = source("c.txt");
        write_bytes(one, "1,2\r\n");
        import_file(one, "_t_编辑框1", "2", "_t_读入表一");
        QCOMPARE(t_->session.platform.messages(), QStringList{"您还未在右上角编辑框中设置自定义分隔符符号"});
        QCOMPARE(entries(page(), "_t_列表框5"), QStringList());
        QVERIFY(!QFile::exists(source("schema.ini")));
    }

    // Importing table one twice without a reset: "读入失败！" with the engine's reason; the list
    // shows the table loaded first.
    void second_import_of_the_same_table_fails_with_its_reason() {
        const QString one = source("d.csv");
        write_bytes(one, "1\r\n");
        import_file(one, "_t_编辑框1", "1", "_t_读入表一");
        import_file(one, "_t_编辑框1", "1", "_t_读入表一");
        QCOMPARE(t_->session.platform.messages().size(), 1);
        // The reason in Chinese; the engine's English words only behind the details button.
        QCOMPARE(t_->session.platform.messages().first(),
                 QStringLiteral("读入失败！\n要建立的文件、表或列已经存在。"));
        QVERIFY2(t_->session.platform.details().first().contains(QStringLiteral("表一")),
                 qPrintable(t_->session.platform.details().first()));
        QCOMPARE(entries(page(), "_t_列表框5"), QStringList{"F1"});
    }

    // The page asks for no file it would refuse to write: a column of table two in the result of
    // "table one without table two" is refused first, and the status label keeps what it said.
    void other_tables_column_refused_before_the_save_dialog() {
        const QString one = source("f.csv"), two = source("g.csv");
        write_bytes(one, "1\r\n");
        write_bytes(two, "1\r\n");
        import_file(one, "_t_编辑框1", "1", "_t_读入表一");
        import_file(two, "_t_编辑框2", "1", "_t_读入表二");
        click(page(), "_t_按钮6");
        click(page(), "_t_按钮9");
        QCOMPARE(entries(page(), "_t_列表框6"), (QStringList{"表一.F1", "表二.F1"}));
        pick_key(page(), "_t_组合框7", "F1");
        pick_key(page(), "_t_组合框6", "F1");
        const QString before = status();
        click(page(), "_t_取表一不含表二");
        QCOMPARE(t_->session.platform.messages(), QStringList{"用此方法时，结果表中不能含表二的数据列"});
        QCOMPARE(t_->session.platform.save_filters(), QStringList());
        QCOMPARE(status(), before);
    }

    // Opening a file fills its count box with the widest line's field count and reads that
    // many columns; the file is named beside the box, its full path as the tool tip.
    void column_count_follows_the_file() {
        const QString one = source("宽.csv");
        write_bytes(one, "a,b\r\nc,d,e\r\nf\r\n");
        t_->session.platform.answer_open(one);
        click(page(), "_t_读入表一");
        QCOMPARE(control<QLineEdit>(page(), "_t_编辑框1")->text(), QStringLiteral("3"));
        QCOMPARE(entries(page(), "_t_列表框5"), (QStringList{"F1", "F2", "F3"}));
        QCOMPARE(t_->session.platform.questions(), QStringList());
        QCOMPARE(t_->session.platform.messages(), QStringList());
        QCOMPARE(label_text(page(), "_t_表一文件"), QStringLiteral("宽.csv"));
        QCOMPARE(control<QLabel>(page(), "_t_表一文件")->toolTip(), one);
        QCOMPARE(label_text(page(), "_t_表二文件"), QString());
    }

    // A count the user typed below the widest line: asked before reading, with both counts;
    // 继续 reads the first columns, 取消 reads nothing. The typed count stays.
    void a_typed_count_below_the_widest_line_asks_first_data() {
        QTest::addColumn<bool>("go_on");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("继续") << true << QStringList{"F1", "F2"};
        QTest::newRow("取消") << false << QStringList{};
    }
    void a_typed_count_below_the_widest_line_asks_first() {
        QFETCH(bool, go_on);
        QFETCH(QStringList, columns);
        const QString two = source("三列.txt");
        write_bytes(two, "1|2|3\r\n4|5\r\n");
        control<QLineEdit>(page(), "分隔符编辑框")->setText("|");
        auto* count = control<QLineEdit>(page(), "_t_编辑框2");
        count->selectAll();
        QTest::keyClicks(count, QStringLiteral("2"));
        t_->session.platform.answer_question(go_on);
        t_->session.platform.answer_open(two);
        click(page(), "_t_读入表二");
        QCOMPARE(t_->session.platform.questions(),
                 QStringList{"文件中有的行有 3 列，只读入前 2 列，其余的列将被舍去。"});
        QCOMPARE(entries(page(), "_t_列表框7"), columns);
        QCOMPARE(count->text(), QStringLiteral("2"));
        QCOMPARE(label_text(page(), "_t_表二文件").isEmpty(), !go_on);
        QCOMPARE(t_->session.platform.messages(), QStringList());
    }

    void cancelled_dialogs() {
        t_->session.platform.answer_open(std::nullopt);
        click(page(), "_t_读入表一");
        QCOMPARE(t_->session.platform.messages(), QStringList());
        QVERIFY(!QFile::exists(t_->session.run_file("结果表.mdb")));
    }

    void reset_twice() {
        const QString one = source("e.csv");
        write_bytes(one, "1\r\n");
        import_file(one, "_t_编辑框1", "1", "_t_读入表一");
        click(page(), "_t_按钮6");
        pick_key(page(), "_t_组合框7", "F1");
        const QString before = status();
        for (int i = 0; i < 2; ++i) {
            click(page(), "_t_清空全部");
            for (const char* list : {"_t_列表框5", "_t_列表框6", "_t_列表框7"}) QCOMPARE(entries(page(), list), QStringList());
            for (const char* combo : {"_t_组合框7", "_t_组合框6"}) QCOMPARE(items(page(), combo), QStringList());
            for (const char* file : {"_t_表一文件", "_t_表二文件"}) QCOMPARE(label_text(page(), file), QString());
            QVERIFY(!QFile::exists(t_->session.run_file("结果表.mdb")));
            QCOMPARE(status(), before);
        }
        QCOMPARE(t_->session.platform.messages(), QStringList());
    }

    // After a run step two says what the two tables hold, keys matched as the comparisons match
    // them (K2 and k2 are one value); the reset empties it.
    void counts_of_the_last_comparison_in_words() {
        const QString one = source("一.csv"), two = source("二.csv");
        write_bytes(one, "k1,甲\r\nK2,乙\r\nk2,丁\r\nk3,丙\r\n");
        write_bytes(two, "x,k2\r\ny,k9\r\nz,k9\r\n");
        import_file(one, "_t_编辑框1", "2", "_t_读入表一");
        import_file(two, "_t_编辑框2", "2", "_t_读入表二");
        click(page(), "_t_按钮6");
        pick_key(page(), "_t_组合框7", "F1");
        pick_key(page(), "_t_组合框6", "F2");
        QCOMPARE(label_text(page(), "_t_统计标签"), QString());
        t_->session.platform.answer_save(source("共有.csv"));
        click(page(), "_t_取交集");
        QCOMPARE(t_->session.platform.messages(), QStringList{"对比完毕，保存完毕！"});
        QCOMPARE(label_text(page(), "_t_统计标签"),
                 QStringLiteral("上次对比：表一共 4 行，表二共 3 行；两表共有的对比列值 1 个；"
                                "表一中有、表二中没有的 2 行，表二中有、表一中没有的 2 行。"));
        click(page(), "_t_清空全部");
        QCOMPARE(label_text(page(), "_t_统计标签"), QString());
    }

private:
    QWidget* page() const { return t_->page.get(); }
    QString source(const QString& name) const { return t_->session.file(name); }
    QString status() const { return t_->status(); }

    void import_file(const QString& path, const char* count_box, const QString& count, const char* button) {
        control<QLineEdit>(page(), count_box)->setText(count);
        t_->session.platform.answer_open(path);
        click(page(), button);
    }

    std::unique_ptr<PageUnderTest<CustomTextPage>> t_;
};

QTEST_MAIN(CustomTextPageTest)
#include "custom_text_page_qtest.moc"
