// The busy window's 停止 button on the "dbf对比" page: pressed while table one is imported, while
// the comparison's index is built, and while its result is written to an Access database or a
// csv file. Each time the page says "已停止，没有保存任何文件。", no target and no stage folder
// is left, and the same work run again on the same work database succeeds.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "compare/ui/dbf_page.h"
#include "support/page_fixture.h"
#include "support/stop_at_step.h"

using namespace tabulon::testing;
using tabulon::compare::DbfPage;

namespace {

const QString kStopped = QStringLiteral("已停止，没有保存任何文件。");
constexpr int kRows = 20000;

Cells numbered_rows(int count, const char* tag) {
    Cells rows;
    for (int i = 0; i < count; ++i) rows.push_back({std::to_string(i), tag + std::to_string(i % 97)});
    return rows;
}

// Files the save step or an import could leave behind: its stage folders, lock files.
QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList({".tabulon-*", "*.ldb", "*.laccdb"},
                                  QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

class StopButtonTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { tabulon::app::apply_look(*qApp); }

    void init() {
        t_ = std::make_unique<PageUnderTest<DbfPage>>();
        QVERIFY(QTest::qWaitForWindowExposed(t_->page.get()));
        write_dbase(source("one.dbf"), {"K", "V"}, numbered_rows(kRows, "甲"));
        write_dbase(source("two.dbf"), {"K", "W"}, numbered_rows(kRows, "乙"));
    }

    void cleanup() {
        t_->session.verify_ended_cleanly();
        t_.reset();
    }

    void stopped_import_loads_nothing_and_the_next_one_works() {
        {
            StopAtStep stop(QStringLiteral("读入表一"));
            import_file(source("one.dbf"), "按钮6");
            QVERIFY(stop.pressed());
        }
        QCOMPARE(t_->session.platform.messages(), QStringList{kStopped});
        QCOMPARE(entries(page(), "列表框5"), QStringList());
        QCOMPARE(leftovers(t_->session.run_file(".")), QStringList());

        t_->session.platform.clear_records();
        import_file(source("one.dbf"), "按钮6");
        QCOMPARE(t_->session.platform.messages(), QStringList());
        QCOMPARE(entries(page(), "列表框5"), (QStringList{"K", "V"}));
    }

    void stopped_comparison_saves_nothing_and_the_next_one_saves_everything() {
        struct Case {
            const char* step;
            const char* target;
        };
        const Case cases[] = {
            {"建立索引", "共有.csv"},  // inside the statement SQLite runs
            {"保存", "共有.mdb"},      // writing the rows out, a blank database staged first
            {"保存", "共有.csv"},
        };
        import_file(source("one.dbf"), "按钮6");
        import_file(source("two.dbf"), "按钮7");
        click(page(), "按钮9");
        pick_key(page(), "组合框7", "K");
        pick_key(page(), "组合框6", "K");
        for (const Case& c : cases) {
            const QString target = source(QString::fromUtf8(c.target));
            const QString trace = QString::fromUtf8(c.step) + " " + target;
            t_->session.platform.clear_records();
            t_->session.platform.answer_save(target);
            {
                StopAtStep stop(QString::fromUtf8(c.step));
                click(page(), "取交集1");
                QVERIFY2(stop.pressed(), qPrintable(trace));
            }
            QCOMPARE(t_->session.platform.messages(), QStringList{kStopped});
            QVERIFY2(!QFile::exists(target), qPrintable(trace));
            QCOMPARE(leftovers(source(".")), QStringList());
            QCOMPARE(leftovers(t_->session.run_file(".")), QStringList());

            t_->session.platform.clear_records();
            t_->session.platform.answer_save(target);
            click(page(), "取交集1");
            QCOMPARE(t_->session.platform.messages(), QStringList{"对比完毕，保存完毕！"});
            QCOMPARE(int(read_back(target, "表一表二共有数").size()), kRows + 1);
            QVERIFY(QFile::remove(target));
        }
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

QTEST_MAIN(StopButtonTest)
#include "stop_button_qtest.moc"
