// The run directory's lock: a running program holds it, so a second copy started meanwhile works
// in a folder of its own and never deletes the first one's open work databases, while work files
// of a crashed run (its lock gone with its process) are deleted as before. Another process is
// played by flock(1), which takes the same kind of lock.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#include "app/application.h"
#include "app/run_directory.h"
#include "exchange/ui/scripted_platform.h"
#include "workdb/work_database.h"

using tabulon::app::claim_run_directory;
using tabulon::app::run_directory_in_use;

namespace {

int mode_of(const QString& folder) {
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0) return -1;
    return info.st_mode & 07777;
}

QString lock_file(const QString& folder) { return QDir(folder).filePath(QString::fromUtf8(tabulon::app::kRunLockName)); }

}  // namespace

class RunDirectoryTest : public QObject {
    Q_OBJECT
private slots:
    // The first copy takes the folder itself; each further one (a separate lock, as in another
    // process) the next folder of its own, made for its owner only.
    void copies_running_at_once_get_folders_of_their_own() {
        QTemporaryDir preferred;
        const auto first = claim_run_directory(preferred.path());
        QCOMPARE(first.folder, QDir::cleanPath(preferred.path()));
        QVERIFY(!first.other_copy_running);
        QVERIFY(run_directory_in_use(first.folder));

        const auto second = claim_run_directory(preferred.path());
        QCOMPARE(second.folder, QDir(preferred.path()).filePath(QStringLiteral("副本2")));
        QVERIFY(second.other_copy_running);
        QCOMPARE(mode_of(second.folder), 0700);
        const auto third = claim_run_directory(preferred.path());
        QCOMPARE(third.folder, QDir(preferred.path()).filePath(QStringLiteral("副本3")));
    }

    // A lock file nobody holds is what a crashed run leaves: the folder is taken as usual.
    void a_crashed_run_leaves_the_folder_free() {
        QTemporaryDir preferred;
        QProcess other;
        // -o: flock itself holds the lock, not the command it runs, so killing flock is the crash.
        other.start(QStringLiteral("flock"),
                    {QStringLiteral("-o"), lock_file(preferred.path()), QStringLiteral("sleep"), QStringLiteral("30")});
        QVERIFY(other.waitForStarted());
        QTRY_VERIFY(run_directory_in_use(preferred.path()));
        const auto beside = claim_run_directory(preferred.path());
        QVERIFY(beside.other_copy_running);
        QCOMPARE(beside.folder, QDir(preferred.path()).filePath(QStringLiteral("副本2")));

        other.kill();  // the crash
        QVERIFY(other.waitForFinished());
        QVERIFY(QFile::exists(lock_file(preferred.path())));
        // flock's child shares the locked file until it has closed its copy on its way to
        // running sleep; on a busy machine that can come after the kill.
        QTRY_VERIFY(!run_directory_in_use(preferred.path()));
        const auto after = claim_run_directory(preferred.path());
        QCOMPARE(after.folder, QDir::cleanPath(preferred.path()));
        QVERIFY(!after.other_copy_running);
    }

    // The program's start: the first copy silently, a second one with a message naming the
    // folder it works in instead.
    void a_second_copy_says_so_and_works_beside_the_first() {
        tabulon::ui::ScriptedPlatform platform;
        tabulon::ui::ScriptedPlatform::Installed installed(platform);
        QTemporaryDir program;
        const auto run_directory = [] { return QString::fromStdString(tabulon::workdb::run_directory().string()); };
        QVERIFY(tabulon::app::take_run_directory(program.path()));
        QCOMPARE(run_directory(), QDir::cleanPath(program.path()));
        QCOMPARE(platform.messages(), QStringList());

        QVERIFY(tabulon::app::take_run_directory(program.path()));
        const QString beside = QDir(program.path()).filePath(QStringLiteral("副本2"));
        QCOMPARE(run_directory(), beside);
        QCOMPARE(platform.messages().size(), 1);
        QVERIFY(platform.messages()[0].startsWith(QStringLiteral("另一个Tabulon正在运行，它的临时文件不会被删除。")));
        QVERIFY(platform.messages()[0].endsWith(beside));
    }

    // The user's data folder, used when the program's folder is not writable, is the user's own.
    void the_data_folder_is_readable_by_its_owner_only() {
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        const QString chosen = tabulon::app::choose_run_directory(QDir(home.path()).filePath(QStringLiteral("no/program")));
        qunsetenv("XDG_DATA_HOME");
        QVERIFY2(chosen.startsWith(home.path()), qPrintable(chosen));
        QCOMPARE(mode_of(chosen), 0700);
    }
};

QTEST_MAIN(RunDirectoryTest)
#include "run_directory_qtest.moc"
