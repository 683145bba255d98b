// tabulon-cli sql on a database the user keeps: a refused statement (nested too deeply) leaves
// the earlier statements' "ok" lines and no lock file; a process killed in the middle of a long
// UPDATE leaves a database that opens and holds every row committed before.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

#include "cli/cli.h"
#include "cli/support/run_cli.h"
#include "common/scratch_folder.h"

namespace tabulon::cli {
namespace {

namespace fs = std::filesystem;

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

class SqlCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The file does not exist yet: the first sql run creates it, and the long-update test
        // later opens it directly with SQLite.
        db_ = (dir_ / "kept.mdb").string();
    }
    // The one value a query gives, through the command itself.
    std::string value_of(const std::string& select_into_v) {
        // Drops v so that the select into can create it afresh. When v does not exist yet, the
        // failure is ignored.
        run_cli({"sql", db_, "drop table v"});
        const CliRun r = run_cli({"sql", db_, select_into_v});
        // On failure the printed text is returned, so a failed assertion shows the error instead
        // of a value.
        if (r.code != 0) return r.out;
        const CliRun dump = run_cli({"dump", db_, "v"});
        const size_t line = dump.out.find("\r\n");
        // Skips the header line and the CRLF that ends the value line: for "n\r\n2\r\n", line is 1
        // and substr(3, 1) gives "2".
        return line == std::string::npos ? dump.out : dump.out.substr(line + 2, dump.out.size() - line - 4);
    }
    testing_support::ScratchFolder dir_{"tabulon-sqlcmd"};
    std::string db_;
};

TEST_F(SqlCommand, ANestingRefusalKeepsTheEarlierLinesAndLeavesNoLockFile) {
    // The three middle statements each nest 10000 deep, through parentheses, chained NOTs and a
    // chain of additions. The inserts before and after them must still run.
    const CliRun r = run_cli({"sql", db_, "create table t (a long)", "insert into t values (1)",
                          "select " + repeat("(", 10000) + "a" + repeat(")", 10000) + " as x from t",
                          "select a from t where " + repeat("not ", 10000) + "a = 1",
                          "select a" + repeat(" + 1", 10000) + " as x from t",
                          "insert into t values (2)"});
    // Exit 1 because at least one statement failed, even though others succeeded.
    EXPECT_EQ(r.code, 1);
    const auto lines_of = [](const std::string& text) {
        std::istringstream lines(text);
        std::vector<std::string> got;
        // Each line is cut at " (" so any detail in parentheses after "ok" or after the error text
        // is ignored.
        for (std::string line; std::getline(lines, line);) got.push_back(line.substr(0, line.find(" (")));
        return got;
    };
    // Three "ok" lines: the create, the first insert and the last insert. The insert after the
    // refusals still ran.
    EXPECT_EQ(lines_of(r.out_only), (std::vector<std::string>{"ok", "ok", "ok"})) << r.out;
    EXPECT_EQ(lines_of(r.err), (std::vector<std::string>{"error: expression nested too deeply",
                                                         "error: expression nested too deeply",
                                                         "error: expression nested too deeply"}))
        << r.out;
    // kept.ldb would be the lock file beside kept.mdb, and a refused statement must not leave it
    // behind.
    EXPECT_FALSE(fs::exists(dir_ / "kept.ldb"));
    // Both inserts are committed, so the count is 2.
    EXPECT_EQ(value_of("select count(*) as n into v from t"), "2");
}

// A child process runs the command; the parent kills it (SIGKILL) once the long UPDATE has begun
// writing into the database file.
TEST_F(SqlCommand, AKillDuringALongUpdateLosesOnlyThatStatement) {
    constexpr int kRows = 20000;
    ASSERT_EQ(run_cli({"sql", db_, "create table t (a long, b varchar(255))", "create table done (a long)"}).code, 0);
    sqlite3* raw = nullptr;
    // The rows go in straight through SQLite: the recursive CTE counts 1 to kRows, and
    // printf('%0200d', i) pads each b to 200 characters.
    ASSERT_EQ(sqlite3_open(db_.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                            std::to_string(kRows) + ") INSERT INTO t SELECT i, printf('%0200d', i) FROM n")
                               .c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    // A change from this size is the sign that the update's pages have reached the file.
    const auto size_before = fs::file_size(db_);

    int out_pipe[2];
    ASSERT_EQ(pipe(out_pipe), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(out_pipe[0]);
        // The child's standard output goes into the pipe, so the parent can see what it printed
        // before the kill.
        dup2(out_pipe[1], STDOUT_FILENO);
        // A small heap makes SQLite write changed pages into the file while the statement runs,
        // as a statement larger than its page cache does.
        sqlite3_soft_heap_limit64(1 << 20);
        // The update appends 100 characters to every b with &, sitting between two inserts into
        // done that mark how far the run got.
        const int code = run({"sql", db_, "insert into done values (1)",
                              "update t set b = b & '" + std::string(100, 'x') + "'",
                              "insert into done values (2)"},
                             std::cout, std::cerr);
        // _exit does not flush std::cout, so the lines must be flushed here or they would be lost.
        std::cout.flush();
        _exit(code);
    }
    // The parent closes its write end, so read sees end of file once the child is gone.
    close(out_pipe[1]);
    bool killed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;) {
        int status = 0;
        // When the child finishes on its own, killed stays false and the check below reports that
        // nothing was tested.
        if (waitpid(child, &status, WNOHANG) == child) break;
        std::error_code ec;
        const auto size = fs::file_size(db_, ec);
        if ((!ec && size != size_before) || std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::string printed;
    char buffer[256];
    // Reads until end of file, which comes only after the killed child's write end is closed.
    for (ssize_t n; (n = read(out_pipe[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, size_t(n));
    close(out_pipe[0]);
    EXPECT_TRUE(killed) << "the update ended before the file changed: nothing was tested";
    // Only the first insert's "ok" was printed; the kill came before the update finished.
    EXPECT_EQ(printed, "ok\n") << "the first statement's line, sent before the kill";

    raw = nullptr;
    ASSERT_EQ(sqlite3_open(db_.c_str(), &raw), SQLITE_OK);
    char** table = nullptr;
    int rows = 0, columns = 0;
    ASSERT_EQ(sqlite3_get_table(raw, "PRAGMA integrity_check", &table, &rows, &columns, nullptr), SQLITE_OK);
    // table[0] holds the column name and table[1] the first row, which is "ok" for a sound file.
    EXPECT_STREQ(table[1], "ok");
    sqlite3_free_table(table);
    sqlite3_close(raw);
    // Every row still has its 200-character b, so nothing of the killed update remains.
    EXPECT_EQ(value_of("select count(*) as n into v from t where len(b) = 200"), std::to_string(kRows));
    // A sum of 1 means only the first insert into done was committed; the third statement never
    // ran.
    EXPECT_EQ(value_of("select sum(a) as n into v from done"), "1");
}

}  // namespace
}  // namespace tabulon::cli
