// The "excel、mdb去重复" page and the comparison pages' "去除表一中所选字段重复项" buttons through
// their controls, with dialogs and message boxes scripted: the page's state table, its status
// texts and messages, and the files written.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cerrno>
#include <memory>

#include "common/failing_file_system.h"
#include "common/untouched_sources.h"
#include "app/application.h"
#include "compare/ui/custom_text_page.h"
#include "compare/ui/dbf_page.h"
#include "dedupe/support/dedupe_fixture.h"
#include "dedupe/ui/dedupe_page.h"
#include "exchange/import_table.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/scripted_platform.h"
#include "exchange/ui/small_widgets.h"
#include "formats/file_system.h"
#include "workdb/work_database.h"

using tabulon::dedupe::DedupePage;
using tabulon::dedupe::testing::Rows;
using tabulon::dedupe::testing::ScratchRun;
using tabulon::ui::ScriptedPlatform;
using tabulon::workdb::EngineKind;

namespace {

// By val the values run 1, 2, 1, 3, 2: the first record of each value is r1, r2 or r4. A field run
// on val removes 2 records; a full run removes 0, because every record differs in rec.
const std::vector<std::string> kHeader = {"rec", "val"};
const Rows kRows = {{"r1", "1"}, {"r2", "2"}, {"r3", "1"}, {"r4", "3"}, {"r5", "2"}};
// The status text of a fresh page; the reset test shows that 清空全部2 leaves the status as it is.
const QString kStart =
    "这是工作状态反映条，操作结果都会在这里反映。本软件任何操作不会对原文件有任何影响。";
// The save filter offered for xls and mdb sources. It has the same seven entries as
// kWorkbookFilter, but starts with dBASE III where that one starts with Excel2007.
const QString kJetFilter =
    "dBASE III (*.dbf)|*.dbf|Excel文档(*.xls)|*.xls|CSV文档(逗号分隔符)(*.csv)|*.csv|"
    "文本文档(逗号分隔符)(*.txt)|*.txt|access文件(*.mdb)|*.mdb|Excel2007(*.xlsx)|*.xlsx|"
    "CSV文档(UTF-8)(*.csv)|*.csv";
const QString kWorkbookFilter =
    "Excel2007(*.xlsx)|*.xlsx|dBASE III (*.dbf)|*.dbf|Excel文档(*.xls)|*.xls|CSV文档(逗号分隔符)(*.csv)|*.csv|"
    "文本文档(逗号分隔符)(*.txt)|*.txt|access文件(*.mdb)|*.mdb|CSV文档(UTF-8)(*.csv)|*.csv";

// All entry texts in row order, whether selected or not.
QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Checks on disk for the dedupe database file of the given engine, whose path comes from
// workdb::database_path with the base name "去重复".
bool dedupe_database_exists(EngineKind engine) {
    return QFile::exists(QString::fromStdString(tabulon::workdb::database_path(engine, "去重复").string()));
}

// A control of the page by its designed name.
template <class T>
T* control(const QWidget* page, const char* name) {
    // qFatal aborts the whole run, so a control renamed in the page's design fails here by name.
    T* found = page->findChild<T*>(QString::fromUtf8(name));
    if (!found) qFatal("no control %s", name);
    return found;
}

// Gives an empty array when the file cannot be opened, so a missing result never equals the
// expected bytes.
QByteArray read_all(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the entry current in code instead of clicking it, so no keyboard modifiers are involved.
void select_entry(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    list->setCurrentItem(found.first());
}

}  // namespace

class DedupePageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { tabulon::app::apply_look(*qApp); }

    // Before each test, writes the same five rows as an xls, an mdb and an xlsx source, so each
    // test can open whichever kind it needs.
    void init() {
        run_ = std::make_unique<ScratchRun>();
        installed_ = std::make_unique<ScriptedPlatform::Installed>(platform_);
        platform_.clear_records();
        page_ = std::make_unique<DedupePage>();
        page_->show();
        QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
        QVERIFY(tabulon::dedupe::testing::write_source(run_->path("来源.xls"), "数据", kHeader, kRows).is_ok());
        QVERIFY(tabulon::dedupe::testing::write_source(run_->path("来源.mdb"), "数据", kHeader, kRows).is_ok());
        QVERIFY(tabulon::dedupe::testing::write_source(run_->path("来源.xlsx"), "数据", kHeader, kRows).is_ok());
    }

    // Same checks and teardown order as the fields test: no message while busy, no unscripted
    // dialog, then page, installation and scratch run go.
    void cleanup() {
        QCOMPARE(platform_.message_shown_while_busy(), false);
        QCOMPARE(platform_.unexpected_dialogs(), 0);
        page_.reset();
        installed_.reset();
        run_.reset();
    }

    // A fresh page has nothing to read fields from, so the read button is off and the
    // workbook-only header box is hidden.
    void starts_with_fields_button_disabled_and_header_box_hidden() {
        QCOMPARE(status_label()->text(), kStart);
        QVERIFY(!button("读入重复表")->isEnabled());
        QVERIFY(header_box()->isHidden());
        QCOMPARE(table_combo()->count(), 0);
        QCOMPARE(field_list()->count(), 0);
    }

    // The first listed sheet is chosen, as the status text promises.
    void opening_a_workbook_lists_its_sheets_the_first_chosen() {
        // Only xls, xlsx and mdb are offered for opening, whereas saving offers seven kinds.
        open("来源.xls");
        QCOMPARE(platform_.open_filters(),
                 QStringList{"Excel2003及以下(*.xls)|*.xls|Excel2007(*.xlsx)|*.xlsx|access文件(*.mdb)|*.mdb"});
        QCOMPARE(table_combo()->count(), 1);
        QCOMPARE(table_combo()->itemText(0), QString("数据"));
        QCOMPARE(table_combo()->currentIndex(), 0);
        QVERIFY(button("读入重复表")->isEnabled());
        QVERIFY(header_box()->isVisible());
        QCOMPARE(status_label()->text(),
                 QString("打开完毕！请点击下拉菜单选择需要的表格名再操作，如果没有改动，默认为“sheet1”"));
    }

    // An Access table has no title row to choose, so the header box stays hidden and the status
    // asks only for a table.
    void opening_an_access_file_leaves_the_header_box_hidden() {
        open("来源.mdb");
        QCOMPARE(table_combo()->itemText(0), QString("数据"));
        QVERIFY(header_box()->isHidden());
        QCOMPARE(status_label()->text(), QString("打开完毕！请点击下拉菜单选择需要的表格名再读入"));
    }

    // A source that cannot be read: the reason, and a status that does not claim "打开完毕！"
    // over the empty list; the buttons change as after any opening.
    void an_unreadable_source_says_why_data() {
        // workbook says whether the header box should be visible after the failed open; it follows
        // the extension, not whether the file could be read.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("workbook");
        QTest::newRow("xls") << "坏.xls" << true;
        QTest::newRow("xlsx") << "坏.xlsx" << true;
        QTest::newRow("mdb") << "坏.mdb" << false;
    }
    void an_unreadable_source_says_why() {
        QFETCH(QString, name);
        QFETCH(bool, workbook);
        // The file gets the right extension but plain text for its content, so opening it fails in
        // the reader.
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no table in here");
        file.close();
        open(name);
        QCOMPARE(platform_.messages().size(), 1);
        const QString shown = platform_.messages().first();
        // "打开失败！\n" is six characters, so a length above 6 proves that a reason follows the
        // heading.
        QVERIFY2(shown.startsWith("打开失败！\n") && shown.size() > 6, qPrintable(shown));
        QCOMPARE(status_label()->text(), QString("当前状态：打开失败！"));
        QCOMPARE(table_combo()->count(), 0);
        // The read button is enabled even with the list empty; clicking it then reports that no
        // table was chosen.
        QVERIFY(button("读入重复表")->isEnabled());
        QCOMPARE(header_box()->isVisible(), workbook);
        QTest::mouseClick(button("读入重复表"), Qt::LeftButton);
        QCOMPARE(platform_.messages().last(), QString("还没有在下拉菜单中选择表名"));
    }

    void a_cancelled_open_says_so() {
        // nullopt scripts the open dialog as cancelled.
        platform_.answer_open(std::nullopt);
        QTest::mouseClick(button("打开去重复"), Qt::LeftButton);
        QCOMPARE(status_label()->text(), QString("当前状态：用户已取消！"));
        QVERIFY(!button("读入重复表")->isEnabled());
    }

    // Before anything is opened each button says what is missing; once a workbook is open,
    // 显示字段 reads its first sheet without a choice being made.
    void buttons_without_a_choice_say_what_is_missing() {
        QTest::mouseClick(button("去完全重复"), Qt::LeftButton);
        QTest::mouseClick(button("去除所选重复"), Qt::LeftButton);
        open("来源.xls");
        QTest::mouseClick(button("读入重复表"), Qt::LeftButton);
        // The two messages come from the two clicks made before anything was opened. The read
        // click after opening a workbook adds none: it reads the first sheet.
        QCOMPARE(platform_.messages(), (QStringList{"还没有在下拉菜单中选择表名", "还没有在列表框里选中要操作的列"}));
        // The header box is unticked by default, so the columns take the names F1 and F2 and the
        // title row counts as data.
        QCOMPARE(items(field_list()), (QStringList{"F1", "F2"}));
        QCOMPARE(status_label()->text(),
                 QString("打开完毕！请点击下拉菜单选择需要的表格名再操作，如果没有改动，默认为“sheet1”"));
    }

    // 第一行作表头 clicked after the fields were shown: 显示字段 is enabled again and reads the
    // same sheet the other way. An Access table has no header box to change.
    void header_box_lets_the_fields_be_read_again() {
        // Reads the fields unticked (F1, F2), then clicks the box, which ticks it and re-enables
        // reading. A second read lists the real titles, and no message is shown along the way.
        open("来源.xls");
        QTest::mouseClick(button("读入重复表"), Qt::LeftButton);
        QCOMPARE(items(field_list()), (QStringList{"F1", "F2"}));
        QVERIFY(!button("读入重复表")->isEnabled());
        header_box()->click();
        QVERIFY(button("读入重复表")->isEnabled());
        QTest::mouseClick(button("读入重复表"), Qt::LeftButton);
        QCOMPARE(items(field_list()), (QStringList{"rec", "val"}));
        QVERIFY(!button("读入重复表")->isEnabled());
        QVERIFY(platform_.messages().isEmpty());
    }

    // Exactly two entries after a ticked read show the fields were not appended twice; opening
    // another file stays possible.
    void show_fields_lists_them_once() {
        open("来源.xls");
        choose_sheet();
        header_box()->setChecked(true);
        QTest::mouseClick(button("读入重复表"), Qt::LeftButton);
        QCOMPARE(items(field_list()), (QStringList{"rec", "val"}));
        QVERIFY(!button("读入重复表")->isEnabled());
        QVERIFY(button("打开去重复")->isEnabled());
        QVERIFY(platform_.messages().isEmpty());
    }

    void show_fields_with_the_header_box_unticked_names_columns_f1_f2() {
        open("来源.xls");
        choose_sheet();
        QTest::mouseClick(button("读入重复表"), Qt::LeftButton);
        QCOMPARE(items(field_list()), (QStringList{"F1", "F2"}));
    }

    // The copy is made but its fields cannot be listed (the dedupe database vanished while the
    // copy was being tidied up): "读入失败！" with the reason, not a silent empty list.
    void fields_that_cannot_be_listed_say_why() {
        Rows many;
        // Builds a 3000-record sheet so that its copy leaves a large dedupe database behind for
        // the smaller copy below to replace.
        for (int i = 0; i < 3000; ++i) many.push_back({"r" + std::to_string(i), std::to_string(i % 7)});
        QVERIFY(tabulon::dedupe::testing::write_source(run_->path("大.xls"), "数据", kHeader, many).is_ok());
        show_fields_of("大.xls");
        // The smaller copy replacing the large one leaves free pages: the import compacts, and
        // the database is gone when the compaction moves it aside.
        open("来源.xls");
        choose_sheet();
        // Injects ENOENT into a rename, and only while the scope below is alive, so the earlier
        // open and sheet choice run on the real file system.
        tabulon::testing_support::FailingFileSystem failing;
        failing.fail(tabulon::testing_support::FileOp::rename, 1, ENOENT);
        {
            tabulon::ScopedFileSystem scope(failing);
            QTest::mouseClick(button("读入重复表"), Qt::LeftButton);
        }
        // Checks the injection really happened, so the test cannot pass by a path that never
        // renamed the database.
        QCOMPARE(failing.injected(), 1);
        QCOMPARE(platform_.messages().size(), 1);
        const QString shown = platform_.messages().first();
        QVERIFY2(shown.startsWith("读入失败！\n") && shown.size() > 6, qPrintable(shown));
        QCOMPARE(field_list()->count(), 0);
    }

    // A field run on val: 5 records read, 2 removed, and the save dialog starts at 去所选重复结果.dbf
    // beside the source. After writing, the dedupe database is gone, but the list still shows the
    // fields and reading stays disabled.
    void field_removal_writes_the_first_records_and_says_how_many() {
        show_fields_of("来源.xls");
        select_entry(field_list(), "val");
        platform_.answer_save(path("结果.csv"));
        QTest::mouseClick(button("去除所选重复"), Qt::LeftButton);
        QCOMPARE(platform_.save_filters(), QStringList{kJetFilter});
        QCOMPARE(platform_.save_starts(), QStringList{path("去所选重复结果.dbf")});
        QCOMPARE(status_label()->text(), QString("操作成功！"));
        QCOMPARE(platform_.messages(), QStringList{"删除完毕，保存成功！\n共读入 5 条记录，去除重复记录 2 条。"});
        QVERIFY(QFile::exists(path("结果.csv")));
        QVERIFY(!dedupe_database_exists(EngineKind::jet));
        QCOMPARE(items(field_list()), (QStringList{"rec", "val"}));
        QVERIFY(!button("读入重复表")->isEnabled());

        // A second run needs "显示字段" again: the file is not written, and the user is told.
        platform_.clear_records();
        platform_.answer_save(path("再次.csv"));
        QTest::mouseClick(button("去除所选重复"), Qt::LeftButton);
        QCOMPARE(platform_.messages().size(), 1);
        QVERIFY(platform_.messages().first().startsWith("保存失败\n文件没有写出："));
        QCOMPARE(status_label()->text(), QString("当前状态：保存失败，文件没有写出"));
        QVERIFY(!QFile::exists(path("再次.csv")));
    }

    void a_cancelled_save_dialog_only_says_so() {
        // The run stops at the cancelled dialog, so the ace dedupe database made from the xlsx
        // source is still on disk afterwards.
        show_fields_of("来源.xlsx");
        select_entry(field_list(), "val");
        platform_.answer_save(std::nullopt);
        QTest::mouseClick(button("去除所选重复"), Qt::LeftButton);
        QCOMPARE(platform_.save_filters(), QStringList{kWorkbookFilter});
        QCOMPARE(status_label()->text(), QString("当前状态：用户已取消！"));
        QVERIFY(platform_.messages().isEmpty());
        QVERIFY(dedupe_database_exists(EngineKind::ace));
    }

    // A full run over the mdb: all five records differ, so 0 are removed, and the result is still
    // written as an xls.
    void full_removal_writes_distinct_records_and_says_how_many() {
        open("来源.mdb");
        choose_sheet();
        platform_.answer_save(path("完全.xls"));
        QTest::mouseClick(button("去完全重复"), Qt::LeftButton);
        QCOMPARE(status_label()->text(), QString("操作成功！"));
        QCOMPARE(platform_.messages(), QStringList{"删除完毕，保存成功！\n共读入 5 条记录，去除重复记录 0 条。"});
        QVERIFY(QFile::exists(path("完全.xls")));
    }

    // A workbook source saved as a dBASE file and as UTF-8 csv: the kind follows the name, the
    // character set the entry chosen.
    void a_workbook_source_saved_as_any_kind() {
        open("来源.xlsx");
        choose_sheet();
        header_box()->setChecked(true);
        platform_.answer_save(path("完全.dbf"));
        QTest::mouseClick(button("去完全重复"), Qt::LeftButton);
        // The save dialog's start name takes the source's extension, here .xlsx.
        QCOMPARE(platform_.save_starts().last(), path("去完全重复.xlsx"));
        show_fields_of("来源.xlsx");
        select_entry(field_list(), "val");
        // The second argument scripts which filter entry the user picked, and that entry chooses
        // UTF-8 for the csv.
        platform_.answer_save(path("字段.csv"), "CSV文档(UTF-8)(*.csv)");
        QTest::mouseClick(button("去除所选重复"), Qt::LeftButton);
        QCOMPARE(platform_.messages(), (QStringList{"删除完毕，保存成功！\n共读入 5 条记录，去除重复记录 0 条。",
                                                    "删除完毕，保存成功！\n共读入 5 条记录，去除重复记录 2 条。"}));
        QCOMPARE(platform_.save_filters(), (QStringList{kWorkbookFilter, kWorkbookFilter}));
        const QByteArray dbase = read_all(path("完全.dbf"));
        // The first byte of a dBASE III file is its version byte, 0x03 when there is no memo file.
        QVERIFY(dbase.startsWith('\x03'));
        // The csv expected: a UTF-8 byte order mark, every value quoted, CRLF line ends, the title
        // row, then r1, r2 and r4 as the first records of each val.
        QCOMPARE(read_all(path("字段.csv")),
                 QByteArray("\xEF\xBB\xBF\"rec\",\"val\"\r\n\"r1\",\"1\"\r\n\"r2\",\"2\"\r\n\"r4\",\"3\"\r\n"));
    }

    // A .doc target is not among the offered kinds: nothing is written, the message gives the
    // Chinese reason and the English text goes only to the details.
    void full_removal_to_a_kind_not_offered_writes_nothing_and_says_so() {
        open("来源.mdb");
        choose_sheet();
        platform_.answer_save(path("完全.doc"));
        QTest::mouseClick(button("去完全重复"), Qt::LeftButton);
        // The reason in Chinese; the program's English words only behind the details button.
        QCOMPARE(platform_.messages(), QStringList{"保存失败\n文件没有写出：本程序不能读写这种文件或其中的内容。"});
        QCOMPARE(platform_.details(), QStringList{"cannot save a .doc file"});
        QCOMPARE(status_label()->text(), QString("当前状态：保存失败，文件没有写出"));
        QVERIFY(!QFile::exists(path("完全.doc")));
    }

    void a_copy_that_fails_is_told_before_the_file_not_written() {
        open("来源.xls");
        choose_sheet();
        // Removing the source after opening makes the copy into the temporary database fail when
        // the run starts.
        QFile::remove(path("来源.xls"));
        tabulon::testing_support::forget_sources();  // the test removed it, not the program
        platform_.answer_save(path("完全.csv"));
        QTest::mouseClick(button("去完全重复"), Qt::LeftButton);
        QCOMPARE(platform_.messages().size(), 2);
        // Two messages in this order: the copy error, then the save failure, which has no reason
        // of its own after "文件没有写出".
        QVERIFY(platform_.messages()[0].startsWith("保存为临时数据库时发生错误！\n"));
        QCOMPARE(platform_.messages()[1], QString("保存失败\n文件没有写出。"));
    }

    // 清空全部2 re-enables reading, hides and unticks the header box, empties the table box and the
    // list and removes the jet dedupe database, but leaves the status text. Reading again then
    // reports that no table was chosen.
    void reset_returns_the_page_to_its_start_but_the_status() {
        show_fields_of("来源.xls");
        status_label()->setText("操作成功！");
        QTest::mouseClick(button("清空全部2"), Qt::LeftButton);
        QVERIFY(button("读入重复表")->isEnabled());
        QVERIFY(header_box()->isHidden());
        QVERIFY(!header_box()->isChecked());
        QCOMPARE(table_combo()->count(), 0);
        QCOMPARE(field_list()->count(), 0);
        QVERIFY(!dedupe_database_exists(EngineKind::jet));
        QCOMPARE(status_label()->text(), QString("操作成功！"));
        QTest::mouseClick(button("读入重复表"), Qt::LeftButton);
        QCOMPARE(platform_.messages(), QStringList{"还没有在下拉菜单中选择表名"});
    }

private:
    // Maps a bare file name into this test's scratch directory.
    QString path(const QString& name) const {
        return QString::fromStdString(run_->path(name.toStdString()));
    }
    QPushButton* button(const char* name) const { return control<QPushButton>(page_.get(), name); }
    QLabel* status_label() const { return control<QLabel>(page_.get(), "去重复_当前状态"); }
    QComboBox* table_combo() const { return control<QComboBox>(page_.get(), "组合框5"); }
    QCheckBox* header_box() const { return control<QCheckBox>(page_.get(), "选择框2"); }
    QListWidget* field_list() const { return control<QListWidget>(page_.get(), "列表框4"); }
    // Scripts the dialog's answer first, because the click shows the dialog at once.
    void open(const QString& name) {
        platform_.answer_open(path(name));
        QTest::mouseClick(button("打开去重复"), Qt::LeftButton);
    }
    void choose_sheet() { table_combo()->setCurrentIndex(0); }
    // Ticks the header box, so the fields are the titles rec and val, and fails unless at least
    // one field was listed.
    void show_fields_of(const QString& name) {
        open(name);
        choose_sheet();
        header_box()->setChecked(true);
        QTest::mouseClick(button("读入重复表"), Qt::LeftButton);
        QVERIFY(field_list()->count() > 0);
    }

    // In this class platform_ is declared first, so it outlives installed_ and the page even
    // without cleanup's explicit resets.
    ScriptedPlatform platform_;
    std::unique_ptr<ScratchRun> run_;
    std::unique_ptr<ScriptedPlatform::Installed> installed_;
    std::unique_ptr<DedupePage> page_;
};

// The two comparison pages' buttons, on one tab as in the main window, sharing the custom text
// page's save dialog.
class TableOneButtonsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { tabulon::app::apply_look(*qApp); }

    // Both pages take tab_ as their Qt parent, so tab_ owns them and deletes them when reset in
    // cleanup; the raw pointers are never deleted themselves.
    void init() {
        run_ = std::make_unique<ScratchRun>();
        installed_ = std::make_unique<ScriptedPlatform::Installed>(platform_);
        platform_.clear_records();
        tab_ = std::make_unique<QTabWidget>();
        text_page_ = new tabulon::compare::CustomTextPage(tab_.get());
        dbf_page_ = new tabulon::compare::DbfPage(tab_.get());
        tab_->show();
        // Only a dbf source is needed; load_table_one imports it as table one for each test.
        QVERIFY(tabulon::dedupe::testing::write_source(run_->path("表一.dbf"), "数据", kHeader, kRows).is_ok());
    }

    void cleanup() {
        QCOMPARE(platform_.message_shown_while_busy(), false);
        tab_.reset();
        installed_.reset();
        run_.reset();
    }

    // Runs the same button twice with one column selected: records are cleared each time, the
    // dialog starts at the same default name both times, and both files are written. Afterwards
    // the text page's dialog 3 holds the second name, which shows the two pages share it.
    void dbf_page_writes_table_one_without_repeats_twice_in_a_row() {
        load_table_one();
        select_entry(control<QListWidget>(dbf_page_, "列表框5"), "val");
        for (const QString name : {"一.csv", "二.mdb"}) {
            platform_.clear_records();
            platform_.answer_save(path(name));
            QTest::mouseClick(control<QPushButton>(dbf_page_, "_t_去所选重复1"), Qt::LeftButton);
            QCOMPARE(platform_.save_filters(),
                     QStringList{"dBASE III (*.dbf)|*.dbf|Excel文档(*.xls)|*.xls|CSV文档(逗号分隔符)(*.csv)|*.csv|"
                                 "文本文档(逗号分隔符)(*.txt)|*.txt|access文件(*.mdb)|*.mdb|"
                                 "Excel2007(*.xlsx)|*.xlsx|CSV文档(UTF-8)(*.csv)|*.csv"});
            QCOMPARE(platform_.save_starts(), QStringList{path("去所选重复结果.dbf")});
            QCOMPARE(platform_.messages(), QStringList{"删除完毕，保存成功！\n共读入 5 条记录，去除重复记录 2 条。"});
            QVERIFY(QFile::exists(path(name)));
        }
        QCOMPARE(control<tabulon::ui::CommonDialog>(text_page_, "_t_通用对话框3")->file_name(), path("二.mdb"));
    }

    // Both before any file is asked for (a save dialog shown unanswered counts as unexpected).
    void nothing_happens_without_table_one_and_a_column_is_asked_for() {
        // With no table one loaded, neither page's button shows a message or a save dialog.
        for (QWidget* page : std::initializer_list<QWidget*>{dbf_page_, text_page_}) {
            QTest::mouseClick(control<QPushButton>(page, page == dbf_page_ ? "_t_去所选重复1" : "_t_去所选重复"),
                              Qt::LeftButton);
        }
        QVERIFY(platform_.messages().isEmpty());
        QCOMPARE(platform_.save_filters(), QStringList());
        load_table_one();
        QTest::mouseClick(control<QPushButton>(dbf_page_, "_t_去所选重复1"), Qt::LeftButton);
        // With table one loaded but no column chosen, the page asks for a column before showing
        // any save dialog.
        QCOMPARE(platform_.messages(), QStringList{"还没有在列表框里选中要操作的列"});
        QCOMPARE(platform_.save_filters(), QStringList());
        QCOMPARE(platform_.unexpected_dialogs(), 0);
        // nullopt scripts the save dialog about to appear as cancelled. The message count stays at
        // 1, the column request from above.
        platform_.answer_save(std::nullopt);
        select_entry(control<QListWidget>(dbf_page_, "列表框5"), "val");
        QTest::mouseClick(control<QPushButton>(dbf_page_, "_t_去所选重复1"), Qt::LeftButton);
        QCOMPARE(platform_.messages().size(), 1);
        QVERIFY(!QFile::exists(path("一.csv")));
    }

    // The text page reads its own source dialog and list, not the dbf page's; by rec every record
    // differs, so 0 are removed.
    void custom_text_page_reads_its_own_source_dialog_and_column_list() {
        load_table_one();
        control<tabulon::ui::CommonDialog>(text_page_, "_t_通用对话框1")->set_file_name(path("表一.dbf"));
        control<QListWidget>(text_page_, "_t_列表框5")->addItems({"rec", "val"});
        select_entry(control<QListWidget>(text_page_, "_t_列表框5"), "rec");
        platform_.answer_save(path("文本.xls"));
        QTest::mouseClick(control<QPushButton>(text_page_, "_t_去所选重复"), Qt::LeftButton);
        QCOMPARE(platform_.messages(), QStringList{"删除完毕，保存成功！\n共读入 5 条记录，去除重复记录 0 条。"});
    }

    void a_run_after_the_work_database_is_gone_says_the_file_was_not_written() {
        load_table_one();
        select_entry(control<QListWidget>(dbf_page_, "列表框5"), "val");
        // Deleting the work files takes table one away after it was listed, so the run cannot read
        // it and writes nothing.
        tabulon::workdb::delete_work_files();
        platform_.answer_save(path("一.csv"));
        QTest::mouseClick(control<QPushButton>(dbf_page_, "_t_去所选重复1"), Qt::LeftButton);
        QCOMPARE(platform_.messages().size(), 1);
        QVERIFY(platform_.messages().first().startsWith("保存失败\n文件没有写出："));
        QVERIFY(!QFile::exists(path("一.csv")));
    }

private:
    QString path(const QString& name) const {
        return QString::fromStdString(run_->path(name.toStdString()));
    }
    // As "导入dbf表一" leaves the page: table one in the work database, its columns listed.
    void load_table_one() {
        // Imports the dbf as 表一 into the work database, then sets the page's source dialog and
        // column list to match.
        QVERIFY(tabulon::exchange::import_table("表一", "dbf", path("表一.dbf").toStdString(), "", false, {})
                    .is_ok());
        control<tabulon::ui::CommonDialog>(dbf_page_, "通用对话框5")->set_file_name(path("表一.dbf"));
        control<QListWidget>(dbf_page_, "列表框5")->clear();
        control<QListWidget>(dbf_page_, "列表框5")->addItems({"rec", "val"});
    }

    ScriptedPlatform platform_;
    std::unique_ptr<ScratchRun> run_;
    std::unique_ptr<ScriptedPlatform::Installed> installed_;
    std::unique_ptr<QTabWidget> tab_;
    tabulon::compare::CustomTextPage* text_page_ = nullptr;
    tabulon::compare::DbfPage* dbf_page_ = nullptr;
};

// Runs both test objects under one application. OR-ing their results makes the exit status
// non-zero when either had failures.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int status = 0;
    {
        DedupePageTest page;
        status |= QTest::qExec(&page, argc, argv);
    }
    {
        TableOneButtonsTest buttons;
        status |= QTest::qExec(&buttons, argc, argv);
    }
    return status;
}

#include "dedupe_page_qtest.moc"
