// The message that ends a save, on the "dbf对比" page: below "对比完毕，保存完毕！" the number of
// records the written file holds and where it is, and the buttons "打开结果文件" and
// "打开所在文件夹" asking the desktop to open that file or its folder, or saying in Chinese that
// the desktop has no program for it.

#include <QApplication>
#include <QFileInfo>
#include <QTest>

#include "compare/ui/dbf_page.h"
#include "exchange/ui/saved_message.h"
#include "support/page_fixture.h"

using namespace tabulon::testing;
using tabulon::compare::DbfPage;
using tabulon::ui::SavedChoice;

class SavedMessageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { tabulon::app::apply_look(*qApp); }

    void init() {
        t_ = std::make_unique<PageUnderTest<DbfPage>>();
        QVERIFY(QTest::qWaitForWindowExposed(t_->page.get()));
        write_dbase(source("one.dbf"), {"ID", "NAME"}, {{"1", "甲"}, {"2", "乙"}, {"3", "丙"}, {"3", "丁"}});
        write_dbase(source("two.dbf"), {"CODE"}, {{"3"}, {"1"}, {"9"}});
        import_file(source("one.dbf"), "按钮6");
        import_file(source("two.dbf"), "按钮7");
        click(page(), "按钮9");
        pick_key(page(), "组合框7", "ID");
        pick_key(page(), "组合框6", "CODE");
    }

    void cleanup() {
        t_->session.verify_ended_cleanly();
        t_.reset();
    }

    // Three records of table one have their key in table two, one only in table one; the count
    // is the written file's whatever its kind.
    void detail_counts_the_records_in_the_written_file() {
        struct Case {
            const char* button;
            const char* target;
            const char* table;
            int records;
        };
        const Case cases[] = {
            {"取交集1", "共有.csv", "", 3},
            {"取交集1", "共有.xls", "表一表二共有数", 3},
            {"取表一不含表二1", "一有二无.mdb", "表一中不含表二数", 1},
            {"取表一不含表二1", "一有二无.dbf", "", 1},
        };
        for (const Case& c : cases) {
            const QString target = source(QString::fromUtf8(c.target));
            t_->session.platform.clear_records();
            t_->session.platform.answer_save(target);
            click(page(), c.button);
            QCOMPARE(t_->session.platform.messages(), QStringList{"对比完毕，保存完毕！"});
            QCOMPARE(int(read_back(target, c.table).size()) - 1, c.records);
            QCOMPARE(t_->session.platform.saved_details(),
                     QStringList{QStringLiteral("共写出 %1 条记录到 %2").arg(c.records).arg(target)});
        }
    }

    void buttons_open_the_file_or_its_folder() {
        const QString target = source("共有.csv");
        t_->session.platform.answer_save(target);
        t_->session.platform.answer_saved(SavedChoice::open_file);
        click(page(), "取交集1");
        QCOMPARE(t_->session.platform.opened_paths(), QStringList{target});

        t_->session.platform.clear_records();
        t_->session.platform.answer_save(target);
        t_->session.platform.answer_saved(SavedChoice::open_folder);
        click(page(), "取交集1");
        QCOMPARE(t_->session.platform.opened_paths(), QStringList{QFileInfo(target).absolutePath()});
        QCOMPARE(t_->session.platform.messages(), QStringList{"对比完毕，保存完毕！"});
    }

    void no_program_for_the_file_is_said_in_chinese() {
        const QString target = source("共有.csv");
        t_->session.platform.set_desktop_programs(false);
        t_->session.platform.answer_save(target);
        t_->session.platform.answer_saved(SavedChoice::open_file);
        click(page(), "取交集1");
        t_->session.platform.answer_save(target);
        t_->session.platform.answer_saved(SavedChoice::open_folder);
        click(page(), "取交集1");
        QCOMPARE(t_->session.platform.messages(),
                 (QStringList{"对比完毕，保存完毕！", QStringLiteral("系统中没有能打开这种文件的程序：\n") + target,
                              "对比完毕，保存完毕！",
                              QStringLiteral("系统中没有能打开文件夹的程序：\n") + QFileInfo(target).absolutePath()}));
    }

    // Thousands are grouped, and a count the save did not give is not made up.
    void detail_line_forms() {
        QCOMPARE(tabulon::ui::written_detail(1234567, QStringLiteral("/tmp/共有.xlsx")),
                 QStringLiteral("共写出 1,234,567 条记录到 /tmp/共有.xlsx"));
        QCOMPARE(tabulon::ui::written_detail(-1, QStringLiteral("/tmp/共有.xlsx")),
                 QStringLiteral("已保存到 /tmp/共有.xlsx"));
    }

private:
    QWidget* page() const { return t_->page.get(); }
    QString source(const QString& name) const { return t_->session.file(name); }

    void import_file(const QString& path, const char* button) {
        t_->session.platform.answer_open(path);
        click(page(), button);
    }

    std::unique_ptr<PageUnderTest<DbfPage>> t_;
};

QTEST_MAIN(SavedMessageTest)
#include "saved_message_qtest.moc"
