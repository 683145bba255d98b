// The "表格变化对比" page through its controls and the scripted platform: two versions of
// different kinds read, keys picked, the counts shown before anything is saved, the report saved
// as a workbook and as csv and read back (its counts those shown), the options and the narrowed
// column list changing the counts, the refusals (a key the new version lacks, a report kind the
// program does not write, a report over a source), and the page back at its start when its
// versions vanished, and 停止 pressed while a report is made. Sources stay byte for byte as they
// were.

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "compare/support/page_fixture.h"
#include "compare/support/stop_at_step.h"
#include "diff/ui/diff_page.h"
#include "workdb/work_database.h"

using namespace tabulon::testing;
using tabulon::diff::DiffPage;

namespace {

const QString kSaved = QStringLiteral("对比完毕，保存完毕！");
const QString kTablesGone = QStringLiteral("读入的数据已不存在，请重新读入！");

// The old version: a workbook sheet with a header row; A05 repeats; 备注 is only here.
void write_old_version(const QString& path) {
    write_workbook(path, "十一月", {"工号", "姓名", "部门", "备注"},
                   {{"A01", "张三", "财务", "x"},
                    {"A02", "李四", "销售", "x"},
                    {"A03", "Wang Wu", "人事", "x"},
                    {"A04", "赵六", "销售", "x"},
                    {"A05", "钱七", "人事", "x"},
                    {"A05", "孙八", "财务", "x"}});
}

// The new version: csv with a header row; A01 changed department, A03 changed letter case only,
// A04 removed, A06 added, 电话 only here.
const QByteArray kNewVersion =
    "工号,姓名,部门,电话\r\n"
    "A01,张三,财务部,1\r\n"
    "A02,李四,销售,2\r\n"
    "A03,WANG WU,人事,3\r\n"
    "A05,钱七,人事,5\r\n"
    "A06,周九,销售,6\r\n";

QString counts_shown(const QWidget* page) {
    return control<QPlainTextEdit>(page, "变化_结果框")->toPlainText();
}

QString counts(int added, int removed, int changed, int unchanged, int repeated, const QStringList& cells) {
    QString text = QStringLiteral("新增：%1\n删除：%2\n修改：%3\n未变：%4\n重复键：%5")
                       .arg(added)
                       .arg(removed)
                       .arg(changed)
                       .arg(unchanged)
                       .arg(repeated);
    if (!cells.isEmpty()) text += QStringLiteral("\n\n各列修改的单元格数：\n") + cells.join('\n');
    return text;
}

// Selects exactly the entries of a multi-selection list that read names.
void select_entries(const QWidget* page, const char* list_name, const QStringList& names) {
    auto* list = control<QListWidget>(page, list_name);
    list->clearSelection();
    for (const QString& name : names) {
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        found.first()->setSelected(true);
    }
}

void tick(const QWidget* page, const char* box, bool on) { control<QCheckBox>(page, box)->setChecked(on); }

// The counts a workbook report's 汇总 sheet gives, by item.
QString summary_count(const Cells& summary, const std::string& item) {
    for (const auto& row : summary)
        if (row.size() == 2 && row[0] == item) return QString::fromStdString(row[1]);
    return QStringLiteral("(none)");
}

}  // namespace

class DiffPageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { tabulon::app::apply_look(*qApp); }

    void init() {
        session_ = std::make_unique<PageSession>();
        page_ = std::make_unique<DiffPage>();
        page_->show();
        QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
    }

    void cleanup() {
        session_->verify_ended_cleanly();
        page_.reset();
        session_.reset();
    }

    void starts_with_both_open_buttons_only() {
        for (const char* button : {"打开旧版本", "打开新版本"}) QVERIFY(control<QPushButton>(page(), button)->isEnabled());
        for (const char* button : {"读入旧版本", "读入新版本"}) QVERIFY(!control<QPushButton>(page(), button)->isEnabled());
        for (const char* box : {"选择框9", "选择框10"}) QVERIFY(control<QCheckBox>(page(), box)->isHidden());
        QCOMPARE(label_text(page(), "变化_状态标签"),
                 QStringLiteral("这是工作状态反映条，操作结果都会在这里反映。本软件任何操作不会对原文件有任何影响。"));
    }

    // The road: a workbook and a csv file read, the counts before saving, then both report kinds
    // read back with the counts shown; nothing is saved until asked and the sources stay as they
    // were.
    void counts_then_both_reports() {
        const QString old_path = file("十一月.xlsx"), new_path = file("十二月.csv");
        write_old_version(old_path);
        write_bytes(new_path, kNewVersion);
        const QByteArray old_bytes = file_bytes(old_path);
        load_both(old_path, "十一月", new_path);
        QCOMPARE(entries(page(), "变化_列表框1"), (QStringList{"工号", "姓名", "部门", "备注"}));
        QCOMPARE(entries(page(), "变化_列表框2"), (QStringList{"工号", "姓名", "部门", "电话"}));
        QCOMPARE(entries(page(), "变化_关键列"), (QStringList{"工号", "姓名", "部门", "备注"}));
        QCOMPARE(entries(page(), "变化_对比列"), (QStringList{"工号", "姓名", "部门"}));
        QVERIFY(!control<QPushButton>(page(), "打开旧版本")->isEnabled());

        select_entries(page(), "变化_关键列", {"工号"});
        click(page(), "开始对比");
        const QString shown = counts(1, 1, 2, 1, 3, {"姓名：1", "部门：1"});
        QCOMPARE(counts_shown(page()), shown);
        QCOMPARE(session_->platform.save_filters().size(), 0);
        QCOMPARE(session_->platform.messages(), QStringList());

        const QString workbook = file("变化.xlsx");
        session_->platform.answer_save(workbook);
        click(page(), "保存变化报告");
        QCOMPARE(session_->platform.messages(), QStringList{kSaved});
        // The report's lines are no count of records: the message names the file alone, and its
        // button opens it.
        QCOMPARE(session_->platform.saved_details(), QStringList{QStringLiteral("已保存到 ") + workbook});
        QCOMPARE(session_->platform.opened_paths(), QStringList());
        QCOMPARE(session_->platform.save_filters().last(),
                 QStringLiteral("Excel2007(*.xlsx)|*.xlsx|CSV文档(逗号分隔符)(*.csv)|*.csv|"
                                "CSV文档(UTF-8)(*.csv)|*.csv"));
        QCOMPARE(counts_shown(page()), shown);
        const Cells summary = read_back(workbook, "汇总");
        QCOMPARE(summary_count(summary, "新增"), QStringLiteral("1"));
        QCOMPARE(summary_count(summary, "删除"), QStringLiteral("1"));
        QCOMPARE(summary_count(summary, "修改"), QStringLiteral("2"));
        QCOMPARE(summary_count(summary, "未变"), QStringLiteral("1"));
        QCOMPARE(summary_count(summary, "重复键"), QStringLiteral("3"));
        QCOMPARE(summary_count(summary, "修改的单元格：部门"), QStringLiteral("1"));
        QCOMPARE(read_back(workbook, "新增"), (Cells{{"工号", "姓名", "部门", "电话"}, {"A06", "周九", "销售", "6"}}));
        QCOMPARE(read_back(workbook, "删除"), (Cells{{"工号", "姓名", "部门", "备注"}, {"A04", "赵六", "销售", "x"}}));
        QCOMPARE(int(read_back(workbook, "修改").size()), 1 + 2);
        QCOMPARE(int(read_back(workbook, "重复键").size()), 1 + 3);

        const QString lines = file("变化.csv");
        session_->platform.answer_save(lines);
        session_->platform.answer_saved(tabulon::ui::SavedChoice::open_file);
        click(page(), "保存变化报告");
        QCOMPARE(session_->platform.opened_paths(), QStringList{lines});
        QCOMPARE(session_->platform.messages(), (QStringList{kSaved, kSaved}));
        const Cells csv = read_back(lines, "");
        QCOMPARE(csv.front(), (std::vector<std::string>{"变化", "工号", "列", "原值", "新值"}));
        // One line per added or removed record and per changed cell: 1 + 1 + 2.
        QCOMPARE(int(csv.size()), 1 + 4);
        QVERIFY(std::find(csv.begin(), csv.end(), std::vector<std::string>{"修改", "A01", "部门", "财务", "财务部"}) !=
                csv.end());
        QVERIFY(!file_bytes(lines).startsWith("\xEF\xBB\xBF"));  // GB18030 unless UTF-8 is chosen

        const QString utf8 = file("变化UTF-8.csv");
        session_->platform.answer_save(utf8, QStringLiteral("CSV文档(UTF-8)(*.csv)"));
        click(page(), "保存变化报告");
        const QByteArray bytes = file_bytes(utf8);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF\"变化\",\"工号\",\"列\",\"原值\",\"新值\"\r\n"));
        QVERIFY(bytes.contains("\"修改\",\"A01\",\"部门\",\"财务\",\"财务部\""));
        QCOMPARE(file_bytes(old_path), old_bytes);
        QCOMPARE(file_bytes(new_path), kNewVersion);
    }

    // Ignoring letter case makes A03 unchanged; narrowing the compared columns to 姓名 leaves
    // A01's department out; a key the new version lacks is refused with its name.
    void options_columns_and_keys() {
        const QString old_path = file("old.xlsx"), new_path = file("new.csv");
        write_old_version(old_path);
        write_bytes(new_path, kNewVersion);
        load_both(old_path, "十一月", new_path);
        select_entries(page(), "变化_关键列", {"工号"});

        tick(page(), "变化_忽略大小写", true);
        click(page(), "开始对比");
        QCOMPARE(counts_shown(page()), counts(1, 1, 1, 2, 3, {"姓名：0", "部门：1"}));
        tick(page(), "变化_忽略大小写", false);
        select_entries(page(), "变化_对比列", {"姓名"});
        click(page(), "开始对比");
        QCOMPARE(counts_shown(page()), counts(1, 1, 1, 2, 3, {"姓名：1"}));

        select_entries(page(), "变化_关键列", {"工号", "备注"});
        click(page(), "开始对比");
        QCOMPARE(session_->platform.messages(), QStringList{QStringLiteral("新版本中没有关键列：备注")});
        select_entries(page(), "变化_关键列", {});
        click(page(), "开始对比");
        QCOMPARE(session_->platform.messages().last(), QStringLiteral("还没有选择关键列"));
    }

    // Targets refused before any work: a kind the program does not write as a report (nothing
    // written), and a source (left as it was).
    void refused_targets() {
        const QString old_path = file("old.xlsx"), new_path = file("new.csv");
        write_old_version(old_path);
        write_bytes(new_path, kNewVersion);
        load_both(old_path, "十一月", new_path);
        select_entries(page(), "变化_关键列", {"工号"});

        const QString text_target = file("变化.txt");
        session_->platform.answer_save(text_target);
        click(page(), "保存变化报告");
        QCOMPARE(session_->platform.messages(),
                 QStringList{QStringLiteral("变化报告只能保存为xlsx或csv文件，请重新选择保存位置")});
        QVERIFY(!QFile::exists(text_target));
        QCOMPARE(counts_shown(page()), QString());

        session_->platform.answer_save(new_path);
        click(page(), "保存变化报告");
        QCOMPARE(session_->platform.messages().last(),
                 QStringLiteral("变化报告不能保存在旧版本或新版本的文件上，请重新选择保存位置"));
        QCOMPARE(file_bytes(new_path), kNewVersion);
    }

    // Opening a workbook chooses its first sheet, which a click on the header box lets be read
    // again; a txt file is read with the delimiter typed on the page.
    void opens_on_the_first_sheet_reads_it_again_and_reads_txt_with_its_delimiter() {
        const QString old_path = file("old.xlsx"), new_path = file("new.txt");
        write_old_version(old_path);
        write_bytes(new_path, "工号|姓名|部门\r\nA01|张三|财务\r\n");
        session_->platform.answer_open(old_path);
        click(page(), "打开旧版本");
        QCOMPARE(control<QComboBox>(page(), "变化_组合框1")->currentIndex(), 0);
        // Read first without the header box, then the box clicked: the sheet is read again with
        // its first row as the names.
        click(page(), "读入旧版本");
        QVERIFY(!control<QPushButton>(page(), "读入旧版本")->isEnabled());
        QCOMPARE(entries(page(), "变化_列表框1").first(), QStringLiteral("F1"));
        control<QCheckBox>(page(), "选择框9")->click();
        QVERIFY(control<QPushButton>(page(), "读入旧版本")->isEnabled());
        click(page(), "读入旧版本");
        QCOMPARE(entries(page(), "变化_列表框1").first(), QStringLiteral("工号"));

        control<QLineEdit>(page(), "变化_分隔符编辑框")->setText("|");
        session_->platform.answer_open(new_path);
        click(page(), "打开新版本");
        QVERIFY(!control<QCheckBox>(page(), "选择框10")->isHidden());
        tick(page(), "选择框10", true);
        click(page(), "读入新版本");
        QCOMPARE(entries(page(), "变化_列表框2"), (QStringList{"工号", "姓名", "部门"}));
        select_entries(page(), "变化_关键列", {"工号"});
        click(page(), "开始对比");
        QCOMPARE(counts_shown(page()), counts(0, 3, 0, 1, 2, {"姓名：0", "部门：0"}));
        QVERIFY(session_->platform.messages().isEmpty());
    }

    // The page's versions deleted behind its back: the message, no save dialog, the page at its
    // start.
    void vanished_versions_start_again() {
        const QString old_path = file("old.xlsx"), new_path = file("new.csv");
        write_old_version(old_path);
        write_bytes(new_path, kNewVersion);
        load_both(old_path, "十一月", new_path);
        select_entries(page(), "变化_关键列", {"工号"});
        tabulon::workdb::delete_work_files();
        click(page(), "保存变化报告");
        QCOMPARE(session_->platform.messages(), QStringList{kTablesGone});
        QCOMPARE(session_->platform.save_filters().size(), 0);
        for (const char* list : {"变化_列表框1", "变化_列表框2", "变化_关键列", "变化_对比列"})
            QCOMPARE(entries(page(), list), QStringList());
        for (const char* button : {"打开旧版本", "打开新版本"}) QVERIFY(control<QPushButton>(page(), button)->isEnabled());
        for (const char* button : {"读入旧版本", "读入新版本"}) QVERIFY(!control<QPushButton>(page(), button)->isEnabled());
    }

    // 停止 pressed while the versions are compared for a report: nothing at the target, nothing
    // new beside it, and the same report saved right after.
    void stopped_report_saves_nothing_and_the_next_one_saves() {
        const QString old_path = file("旧.csv"), new_path = file("新.csv");
        QByteArray old_lines = "工号,值\r\n", new_lines = "工号,值\r\n";
        for (int i = 0; i < 20000; ++i) {
            old_lines += "K" + QByteArray::number(i) + "," + QByteArray::number(i % 7) + "\r\n";
            new_lines += "K" + QByteArray::number(i) + "," + QByteArray::number(i % 5) + "\r\n";
        }
        write_bytes(old_path, old_lines);
        write_bytes(new_path, new_lines);
        for (const auto& [path, open, header, import] :
             {std::tuple{old_path, "打开旧版本", "选择框9", "读入旧版本"}, std::tuple{new_path, "打开新版本", "选择框10", "读入新版本"}}) {
            session_->platform.answer_open(path);
            click(page(), open);
            tick(page(), header, true);
            click(page(), import);
        }
        QCOMPARE(session_->platform.messages(), QStringList());
        select_entries(page(), "变化_关键列", {"工号"});
        const QStringList before = QDir(file(".")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QString report = file("变化.xlsx");
        session_->platform.answer_save(report);
        {
            StopAtStep stop(QStringLiteral("对比"));
            click(page(), "保存变化报告");
            QVERIFY(stop.pressed());
        }
        QCOMPARE(session_->platform.messages(), QStringList{QStringLiteral("已停止，没有保存任何文件。")});
        QCOMPARE(QDir(file(".")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);

        session_->platform.clear_records();
        session_->platform.answer_save(report);
        click(page(), "保存变化报告");
        QCOMPARE(session_->platform.messages(), QStringList{kSaved});
        // A record is unchanged where i % 7 == i % 5: five of every 35.
        QCOMPARE(summary_count(read_back(report, "汇总"), "修改"), QStringLiteral("17140"));
    }

private:
    QWidget* page() const { return page_.get(); }
    QString file(const QString& name) const { return session_->file(name); }

    // The old version from a workbook's sheet, the new from a csv file, both with header rows.
    void load_both(const QString& old_path, const QString& sheet, const QString& new_path) {
        session_->platform.answer_open(old_path);
        click(page(), "打开旧版本");
        QCOMPARE(items(page(), "变化_组合框1"), QStringList{sheet});
        QVERIFY(!control<QCheckBox>(page(), "选择框9")->isHidden());
        control<QComboBox>(page(), "变化_组合框1")->setCurrentIndex(0);
        tick(page(), "选择框9", true);
        click(page(), "读入旧版本");
        session_->platform.answer_open(new_path);
        click(page(), "打开新版本");
        tick(page(), "选择框10", true);
        click(page(), "读入新版本");
        QCOMPARE(label_text(page(), "变化_状态标签"),
                 QStringLiteral("当前状态：读入成功！请进入第二步选择关键列，再开始对比。"));
        QCOMPARE(session_->platform.messages(), QStringList());
    }

    std::unique_ptr<PageSession> session_;
    std::unique_ptr<DiffPage> page_;
};

QTEST_MAIN(DiffPageTest)
#include "diff_page_qtest.moc"
