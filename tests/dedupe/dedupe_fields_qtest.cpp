// The "excel、mdb去重复" page on several fields and messy values: Ctrl and Shift pick more than one
// field, and the two clean-up boxes make blanks and full-width digits count as nothing.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/application.h"
#include "dedupe/support/dedupe_fixture.h"
#include "dedupe/ui/dedupe_page.h"
#include "exchange/ui/scripted_platform.h"
#include "formats/encoding.h"

using tabulon::dedupe::DedupePage;
using tabulon::dedupe::testing::ScratchRun;
using tabulon::ui::ScriptedPlatform;

namespace {

// Finds a child widget by its object name and calls qFatal when none matches, so a renamed control
// ends the run at once instead of handing a null pointer to the test.
template <class T>
T* control(const QWidget* page, const char* name) {
    T* found = page->findChild<T*>(QString::fromUtf8(name));
    if (!found) qFatal("no control %s", name);
    return found;
}

// A click on the entry that reads text, with the keyboard modifiers given.
void click_entry(QListWidget* list, const QString& text, Qt::KeyboardModifiers modifiers) {
    // QVERIFY inside this void helper returns only from the helper: a missing entry marks the test
    // failed, but the calling test function keeps running.
    const auto found = list->findItems(text, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    // Sends a real mouse click with the given modifiers to the viewport, at the centre of the
    // entry's rectangle, so the list's own click handling decides what Shift and Ctrl select.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(found.first()).center());
}

// Walks the rows top to bottom, so the result is in row order, not click order; Ctrl-clicking 名
// after 号 still gives {"名", "号"}.
QStringList selected(const QListWidget* list) {
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected()) out << list->item(row)->text();
    return out;
}

}  // namespace

class DedupeFieldsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { tabulon::app::apply_look(*qApp); }

    // Runs before each test function, in this order: a fresh scratch run whose path the source
    // needs, the scripted platform installed with its records cleared, then a new page shown and
    // waited on until it is exposed.
    void init() {
        run_ = std::make_unique<ScratchRun>();
        installed_ = std::make_unique<ScriptedPlatform::Installed>(platform_);
        platform_.clear_records();
        page_ = std::make_unique<DedupePage>();
        page_->show();
        QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
        // 丁 repeats 甲 in name and number; 乙 does too once blanks, letter case and full-width
        // digits are set aside.
        QVERIFY(tabulon::dedupe::testing::write_source(
                    run_->path("来源.mdb"), "数据", {"名", "号", "记"},
                    {{"zhang", "138", "甲"}, {" ZHANG", "１３８", "乙"}, {"zhang", "139", "丙"}, {"zhang", "138", "丁"}})
                    .is_ok());
    }

    // Runs after each test: it fails the test if a message box appeared while the page was busy or
    // if any dialog was not scripted. Then it destroys the page, the platform installation and the
    // scratch run, in the reverse of their creation.
    void cleanup() {
        QCOMPARE(platform_.message_shown_while_busy(), false);
        QCOMPARE(platform_.unexpected_dialogs(), 0);
        page_.reset();
        installed_.reset();
        run_.reset();
    }

    // Traces the selection: a plain click on 名 and a Shift-click on 记 select the whole range 名, 号,
    // 记; a plain click on 号 leaves only 号; Ctrl-click adds 名; Ctrl-click on 号 takes it out again.
    void ctrl_and_shift_pick_several_fields() {
        show_fields();
        QListWidget* fields = control<QListWidget>(page_.get(), "列表框4");
        click_entry(fields, "名", Qt::NoModifier);
        click_entry(fields, "记", Qt::ShiftModifier);
        QCOMPARE(selected(fields), (QStringList{"名", "号", "记"}));
        click_entry(fields, "号", Qt::NoModifier);
        QCOMPARE(selected(fields), QStringList{"号"});
        click_entry(fields, "名", Qt::ControlModifier);
        QCOMPARE(selected(fields), (QStringList{"名", "号"}));
        click_entry(fields, "号", Qt::ControlModifier);
        QCOMPARE(selected(fields), QStringList{"名"});
    }

    // With name and number chosen, 丁 equals 甲 exactly, so it goes in every row. 乙 (" ZHANG",
    // "１３８") still differs by its leading blank alone, and still by full-width digits with only
    // the blank box. With both boxes it becomes "ZHANG", "138" and matches 甲, so two go and 甲丙
    // stay.
    void records_repeated_in_the_selected_fields_together_data() {
        QTest::addColumn<bool>("ignore_blanks");
        QTest::addColumn<bool>("same_width");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kept");
        QTest::newRow("as they are") << false << false << "删除完毕，保存成功！\n共读入 4 条记录，去除重复记录 1 条。"
                                     << "甲乙丙";
        QTest::newRow("blanks only") << true << false << "删除完毕，保存成功！\n共读入 4 条记录，去除重复记录 1 条。"
                                     << "甲乙丙";
        QTest::newRow("both boxes") << true << true << "删除完毕，保存成功！\n共读入 4 条记录，去除重复记录 2 条。"
                                    << "甲丙";
    }
    // For each data row, ticks the boxes, Ctrl-selects 名 and 号, saves to a csv and checks both the
    // message and which marked records reached the file.
    void records_repeated_in_the_selected_fields_together() {
        QFETCH(bool, ignore_blanks);
        QFETCH(bool, same_width);
        QFETCH(QString, message);
        QFETCH(QString, kept);
        QCheckBox* blanks = control<QCheckBox>(page_.get(), "忽略空格框2");
        QCheckBox* width = control<QCheckBox>(page_.get(), "全半角框2");
        // The labels confirm that the two names found are the clean-up boxes the data rows mean to
        // tick.
        QCOMPARE(blanks->text(), QStringLiteral("忽略首尾空格"));
        QCOMPARE(width->text(), QStringLiteral("全角半角视为相同"));
        // A fresh page starts with both boxes unticked, so the first data row tests the values as
        // they stand.
        QVERIFY(!blanks->isChecked() && !width->isChecked());
        blanks->setChecked(ignore_blanks);
        width->setChecked(same_width);
        show_fields();
        QListWidget* fields = control<QListWidget>(page_.get(), "列表框4");
        click_entry(fields, "名", Qt::NoModifier);
        click_entry(fields, "号", Qt::ControlModifier);
        const std::string target = run_->path("结果.csv");
        platform_.answer_save(QString::fromStdString(target));
        QTest::mouseClick(control<QPushButton>(page_.get(), "去除所选重复"), Qt::LeftButton);
        QCOMPARE(platform_.messages(), QStringList{message});
        std::string written;
        // The result is decoded from GB18030 before the Chinese marks are searched for, so the
        // test does not match raw bytes.
        QVERIFY(tabulon::decode_to_utf8(tabulon::dedupe::testing::file_bytes(target), "GB18030", written).is_ok());
        QString marks;
        // Marks are collected in the fixed order 甲乙丙丁, so the result compares as one string such
        // as "甲丙".
        for (const QString& mark : {"甲", "乙", "丙", "丁"})
            if (QString::fromStdString(written).contains(mark)) marks += mark;
        QCOMPARE(marks, kept);
        // The kept records are written as they were read.
        QCOMPARE(QString::fromStdString(written).contains(QStringLiteral("\" ZHANG\",\"１３８\"")), kept.contains("乙"));
    }

private:
    // Scripts the open dialog to answer with the source mdb, opens it, picks the first table and
    // reads its fields. Every test that selects fields first needs the three columns it checks for
    // here.
    void show_fields() {
        platform_.answer_open(QString::fromStdString(run_->path("来源.mdb")));
        QTest::mouseClick(control<QPushButton>(page_.get(), "打开去重复"), Qt::LeftButton);
        control<QComboBox>(page_.get(), "组合框5")->setCurrentIndex(0);
        QTest::mouseClick(control<QPushButton>(page_.get(), "读入重复表"), Qt::LeftButton);
        QCOMPARE(control<QListWidget>(page_.get(), "列表框4")->count(), 3);
    }

    // installed_ is declared after platform_ and takes it at construction, so by declaration order
    // it is destroyed before the platform it was given.
    std::unique_ptr<ScratchRun> run_;
    ScriptedPlatform platform_;
    std::unique_ptr<ScriptedPlatform::Installed> installed_;
    std::unique_ptr<DedupePage> page_;
};

// QTEST_MAIN supplies main, which creates the application and runs each private slot as a test
// with init and cleanup around it.
QTEST_MAIN(DedupeFieldsTest)
#include "dedupe_fields_qtest.moc"
