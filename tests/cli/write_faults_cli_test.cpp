// tabulon-cli's writes under faults: `blank` never replaces a file and reports every failure, a
// dBASE export keeps another table's memo file, an export that fails prints no "ok", and a
// killed export leaves nothing under the final name and its leftovers go at the next run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli.h"
#include "cli/support/run_cli.h"
#include "common/failing_file_system.h"
#include "common/scratch_folder.h"
#include "workdb/blank_images.h"

namespace tabulon::cli {
namespace {

namespace fs = std::filesystem;
using testing_support::FailingFileSystem;
using testing_support::FileOp;

// Reads the whole file as raw bytes, so a test can check that a file's content stayed exactly as
// written.
std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lists only the names directly inside dir, sorted so that a comparison with an expected vector
// does not depend on the order the directory returns them in.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class CliWriteFaults : public ::testing::Test {
protected:
    // The work database sits in the scratch folder beside out_, not inside it, so its files
    // (work.mdb, work.ldb) never show up in names_in(out_).
    void SetUp() override {
        out_ = dir_ / "out";
        fs::create_directories(out_);
        db_ = (dir_ / "work.mdb").string();
    }
    // A table of 1,024 rows, some 70 KB in any format.
    void make_rows() {
        ASSERT_EQ(run_cli({"sql", db_, "create table t (a varchar(60), b double)",
                           "insert into t values ('" + std::string(50, 'r') + "', 1)"}).code, 0);
        // One row doubled ten times: 1, 2, 4, ... 2^10 = 1,024 rows; each ASSERT stops the helper
        // at the first failing statement.
        for (int i = 0; i < 10; ++i) ASSERT_EQ(run_cli({"sql", db_, "insert into t select * from t"}).code, 0);
    }
    // dir_ is declared first, so it is built before SetUp derives out_ and db_ from it.
    testing_support::ScratchFolder dir_{"tabulon-cli-faults"};
    fs::path out_;
    std::string db_;
};

TEST_F(CliWriteFaults, BlankNeverReplacesAFileAndReportsEveryFailure) {
    struct Case {
        const char* what;
        const char* kind;
        FileOp op;
        int error;          // 0: no injected fault
        // UINT64_MAX means no byte budget; a smaller number fills the disk after that many bytes
        // in all.
        uint64_t disk_bytes;
        const char* says;   // part of the message
    };
    // The disk-full cases need budgets below what `blank` writes for that kind, or the run would
    // succeed and the exit-code check would fail. The ENOENT link case really removes the linked
    // file before failing.
    const Case cases[] = {
        {"permission refused", "mdb", FileOp::create, EACCES, UINT64_MAX, "Permission denied"},
        {"permission refused", "xlsx", FileOp::create, EACCES, UINT64_MAX, "Permission denied"},
        {"disk full", "mdb", FileOp::create, 0, 32 * 1024, "write failed"},
        {"disk full", "xlsx", FileOp::create, 0, 1000, "write failed"},
        {"file vanished before it got its name", "mdb", FileOp::link, ENOENT, UINT64_MAX, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.kind);
        // A new FailingFileSystem for each case, so call counts and bytes written start from zero.
        FailingFileSystem failing;
        // nth 0: every create or link call fails, not just the first.
        if (c.error) failing.fail(c.op, 0, c.error);
        failing.disk_full_after(c.disk_bytes);
        ScopedFileSystem scope(failing);
        const CliRun r = run_cli({"blank", c.kind, (out_ / (std::string("b.") + c.kind)).string()});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        // The folder must be empty after each case, or a leftover would also fail every later
        // case.
        EXPECT_TRUE(names_in(out_).empty()) << "nothing half-written is left";
    }

    // A missing parent folder, with no injected fault: rfind at position 0 checks that the output
    // begins with "error: ".
    const CliRun missing = run_cli({"blank", "mdb", (out_ / "no folder" / "b.mdb").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out.rfind("error: ", 0), 0u) << missing.out;

    for (const char* kind : {"xlsx", "mdb"}) {
        const fs::path kept = out_ / (std::string("kept.") + kind);
        // An existing target: `blank` must refuse it and leave its bytes as they were.
        std::ofstream(kept) << "someone's data";
        const CliRun refused = run_cli({"blank", kind, kept.string()});
        EXPECT_EQ(refused.code, 1);
        EXPECT_NE(refused.out.find("already exists"), std::string::npos) << refused.out;
        EXPECT_EQ(bytes_of(kept), "someone's data");
        const fs::path made = out_ / (std::string("new.") + kind);
        EXPECT_EQ(run_cli({"blank", kind, made.string()}).code, 0);
        // The new file must be exactly as long as the built-in blank image: the workbook image for
        // xlsx, the Jet database image otherwise.
        EXPECT_EQ(fs::file_size(made), workdb::blank_image(std::string(kind) == "xlsx"
                                                               ? workdb::BlankImage::workbook
                                                               : workdb::BlankImage::jet_database)
                                           .size());
    }
}

// X.dbt beside no X.dbf is another table's memo (or anybody's file): an export needing a memo
// file is refused like one onto an existing X.dbf; one needing none goes ahead.
TEST_F(CliWriteFaults, ADbaseExportKeepsAnExistingMemoFile) {
    // X.dbt stands alone, with no X.dbf beside it.
    const fs::path memo = out_ / "X.dbt";
    std::ofstream(memo) << "another table's memo";
    ASSERT_EQ(run_cli({"sql", db_, "create table m (a memo)", "create table s (a varchar(5))",
                       "insert into m values ('" + std::string(300, 'x') + "')",
                       "insert into s values ('short')"}).code, 0);
    // Table m has a memo column, so exporting it as X needs X.dbt and must be refused.
    const CliRun refused = run_cli({"sql", db_, "SELECT * INTO [dBASE III;DATABASE=" + out_.string() + "].X FROM m"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.out.find("X.dbt"), std::string::npos) << refused.out;
    // "ok" must not appear anywhere in the output of a refused export.
    EXPECT_EQ(refused.out.find("ok"), std::string::npos) << refused.out;
    EXPECT_EQ(bytes_of(memo), "another table's memo");
    EXPECT_EQ(names_in(out_), std::vector<std::string>{"X.dbt"});

    // Table s has only a varchar column, so no memo file is needed; the export succeeds and prints
    // exactly "ok\n".
    EXPECT_EQ(run_cli({"sql", db_, "SELECT * INTO [dBASE III;DATABASE=" + out_.string() + "].X FROM s"}).out, "ok\n");
    EXPECT_EQ(bytes_of(memo), "another table's memo");
    EXPECT_EQ(names_in(out_), (std::vector<std::string>{"X.dbf", "X.dbt"}));
}

TEST_F(CliWriteFaults, AnExportThatFailsPrintsNoOk) {
    make_rows();
    // One target each: Jet database, Excel 8.0 workbook, text csv and dBASE table.
    const std::string targets[] = {
        "SELECT * INTO [;DATABASE=" + (out_ / "r.mdb").string() + "].t FROM t",
        "SELECT * INTO [Excel 8.0;DATABASE=" + (out_ / "r.xls").string() + "].[t] FROM t",
        "SELECT * INTO [Text;DATABASE=" + out_.string() + "].r.csv FROM t",
        "SELECT * INTO [dBASE III;DATABASE=" + out_.string() + "].r.dbf FROM t",
    };
    for (const std::string& statement : targets) {
        SCOPED_TRACE(statement);
        FailingFileSystem failing;
        // 20,000 bytes is far below the roughly 70 KB the table takes in any format, so every
        // export runs out of room mid-way.
        failing.disk_full_after(20000);
        ScopedFileSystem scope(failing);
        const CliRun r = run_cli({"sql", db_, statement});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out.rfind("error: ", 0), 0u) << r.out;
        EXPECT_TRUE(names_in(out_).empty());
    }
}

// The export is killed once 20,000 bytes are out: nothing stands under the final name, and the
// next export into that folder removes what the dead process left.
TEST_F(CliWriteFaults, AKilledExportLeavesNoFinalNameAndItsLeftoversGoNextTime) {
    make_rows();
    for (const char* name : {"r.mdb", "r.csv"}) {
        SCOPED_TRACE(name);
        const std::string target = (out_ / name).string();
        const std::string statement = std::string(name) == "r.mdb"
            ? "SELECT * INTO [;DATABASE=" + target + "].t FROM t"
            : "SELECT * INTO [Text;DATABASE=" + out_.string() + "].r.csv FROM t";
        // Forked, so the SIGKILL that killed_after raises ends only the child, never the test
        // process.
        const pid_t child = fork();
        if (child == 0) {
            FailingFileSystem failing;
            failing.killed_after(20000);
            ScopedFileSystem scope(failing);
            // The result is ignored: the child is expected to be killed inside run_cli.
            static_cast<void>(run_cli({"sql", db_, statement}));
            // _exit keeps a child that was not killed from running the rest of the test and its
            // destructors, which would remove the shared scratch folder; the parent then fails at
            // the WIFSIGNALED check.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the export was not killed";
        EXPECT_FALSE(fs::exists(target)) << "nothing under the final name";
        const std::vector<std::string> left = names_in(out_);
        ASSERT_EQ(left.size(), 1u);
        // The single leftover's name must contain ".tabulon-<child pid>-".
        EXPECT_NE(left[0].find(".tabulon-" + std::to_string(child) + "-"), std::string::npos) << left[0];
        // work.ldb lies in dir_, outside out_, so it is removed apart from the leftover.
        fs::remove(dir_ / "work.ldb");  // the killed run's lock file

        // The second run uses the real file system; it must succeed and leave only the final name.
        EXPECT_EQ(run_cli({"sql", db_, statement}).out, "ok\n");
        EXPECT_EQ(names_in(out_), std::vector<std::string>{name});
        // Removed so that the next name's iteration starts with an empty out_, as its one-leftover
        // check needs.
        fs::remove(target);
    }
}

}  // namespace
}  // namespace tabulon::cli
