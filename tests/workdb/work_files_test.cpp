// Work database files: creation, blank files, compaction codes (under file-system faults too),
// table rename codes, the cleanup.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "common/failing_file_system.h"
#include "common/scratch_folder.h"
#include "engine/connection.h"
#include "formats/leftovers.h"
#include "workdb/page_folders.h"
#include "workdb/work_files.h"

namespace tabulon::workdb {
namespace {

namespace fs = std::filesystem;

class WorkFiles : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = run_directory();
        set_run_directory(dir_);
    }
    void TearDown() override { set_run_directory(saved_); }
    void make_table(const fs::path& db, const std::string& name, int rows) {
        engine::Connection c;
        ASSERT_TRUE(c.open_path(db).is_ok());
        ASSERT_TRUE(c.execute("create table " + name + " (a long, b varchar)").is_ok());
        for (int i = 0; i < rows; ++i)
            ASSERT_TRUE(c.execute("insert into " + name + " values (" + std::to_string(i) +
                                  ", 'row " + std::to_string(i) + "')").is_ok());
    }
    std::vector<std::string> rows_of(const fs::path& db, const std::string& table) {
        engine::Connection c;
        std::vector<std::string> out;
        std::unique_ptr<TableReader> r;
        if (!c.open_path(db).is_ok() || !c.open_table(table, r).is_ok()) return out;
        Row row;
        bool has = false;
        while (r->next(row, has).is_ok() && has) out.push_back(row[1].as_text());
        return out;
    }
    testing_support::ScratchFolder scratch_{"tabulon-workdb"};
    const fs::path dir_ = scratch_.path();
    fs::path saved_;
};

TEST_F(WorkFiles, EnsureCreatesOnceAndNeverTouchesAnExistingFile) {
    ASSERT_TRUE(ensure_work_database(EngineKind::ace, kWorkBase).is_ok());
    const fs::path db = dir_ / "结果表.accdb";
    ASSERT_TRUE(fs::exists(db));
    make_table(db, "表一", 2);
    ASSERT_TRUE(ensure_work_database(EngineKind::ace, kWorkBase).is_ok());
    EXPECT_EQ(rows_of(db, "表一").size(), 2u);
    EXPECT_FALSE(fs::exists(dir_ / "结果表.mdb"));
    engine::Connection c;
    EXPECT_TRUE(c.open(work_connection_string(EngineKind::ace, kWorkBase)).is_ok());
    EXPECT_TRUE(fs::exists(dir_ / "结果表.laccdb"));
}

// A run directory holding ';' or '"' (a user's data folder may) still opens by its string.
TEST_F(WorkFiles, ConnectionStringsOfAnyRunDirectory) {
    const fs::path odd = dir_ / "a;b \"c\"";
    fs::create_directories(odd);
    set_run_directory(odd);
    ASSERT_TRUE(ensure_work_database(EngineKind::jet, kWorkBase).is_ok());
    engine::Connection c;
    EXPECT_TRUE(c.open(work_connection_string(EngineKind::jet, kWorkBase)).is_ok());
    EXPECT_EQ(c.path(), odd / "结果表.mdb");
    EXPECT_EQ(work_connection_string(EngineKind::jet, kWorkBase),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + dir_.string() +
                  "/a;b \"\"c\"\"/结果表.mdb\";Persist Security Info=False");
}

TEST_F(WorkFiles, WriteBlankFileReplacesTheWholeFile) {
    const fs::path p = dir_ / "out.bin";
    std::ofstream(p) << std::string(1000, 'x');
    ASSERT_TRUE(write_blank_file(p, std::string("abc\0def", 7)).is_ok());
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), std::string("abc\0def", 7));
    EXPECT_EQ(fs::directory_iterator(dir_)->path(), p) << "no temporary file is left beside it";
}

TEST_F(WorkFiles, AFailedBlankWriteOrWorkDatabaseIsReported) {
    const Status missing_folder = write_blank_file(dir_ / "no" / "such" / "dir.bin", "x");
    EXPECT_EQ(missing_folder.code(), Status::Code::io_error);
    EXPECT_NE(missing_folder.message().find("dir.bin"), std::string::npos) << missing_folder.message();

    set_run_directory(dir_ / "missing folder");
    EXPECT_FALSE(ensure_work_database(EngineKind::jet, kWorkBase).is_ok());
    set_run_directory(dir_);
    EXPECT_TRUE(ensure_work_database(EngineKind::jet, kWorkBase).is_ok());
    EXPECT_TRUE(ensure_work_database(EngineKind::jet, kWorkBase).is_ok()) << "an existing one is fine";
}

TEST_F(WorkFiles, CompactionKeepsTheContentAndShrinks) {
    ASSERT_TRUE(ensure_work_database(EngineKind::jet, kWorkBase).is_ok());
    const fs::path db = dir_ / "结果表.mdb";
    make_table(db, "t", 300);
    {
        engine::Connection c;
        ASSERT_TRUE(c.open_path(db).is_ok());
        ASSERT_TRUE(c.execute("delete t.* from t where a > 5").is_ok());
    }
    const auto before = fs::file_size(db);
    EXPECT_EQ(compact_database(db), 0);
    EXPECT_LT(fs::file_size(db), before);
    EXPECT_EQ(rows_of(db, "t").size(), 6u);
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_TRUE(entry.path() == db) << "left behind: " << entry.path();
}

// Row numbers and their index stay with the rows through a compaction and a rename, and the
// count goes on.
TEST_F(WorkFiles, RowNumbersSurviveCompactionAndRename) {
    const fs::path db = dir_ / "去重复.mdb";
    ASSERT_TRUE(engine::create_work_database(db).is_ok());
    make_table(db, "t", 300);
    {
        engine::Connection c;
        ASSERT_TRUE(c.open_path(db).is_ok());
        ASSERT_TRUE(c.execute("alter table t add id int identity(1,1)").is_ok());
        ASSERT_TRUE(c.execute("create unique index idx on t(id)").is_ok());
        ASSERT_TRUE(c.execute("delete t.* from t where a < 295").is_ok());
    }
    EXPECT_EQ(compact_database(db), 0);
    EXPECT_EQ(rename_table(db, "t", "去所选重复"), 1);
    engine::Connection c;
    ASSERT_TRUE(c.open_path(db).is_ok());
    ASSERT_TRUE(c.execute("insert into 去所选重复 (a, b) values (1000, 'new')").is_ok());
    std::unique_ptr<TableReader> r;
    ASSERT_TRUE(c.open_query("select id from 去所选重复", r).is_ok());
    std::vector<int64_t> ids;
    Row row;
    bool has = false;
    while (r->next(row, has).is_ok() && has) ids.push_back(row[0].as_integer());
    EXPECT_EQ(ids, (std::vector<int64_t>{296, 297, 298, 299, 300, 301}));
    // The index came through too: a repeated number of the user's own is refused.
    EXPECT_FALSE(c.execute("insert into 去所选重复 (a, id) values (1, 300)").is_ok());
}

// A first import leaves no free pages, so its compaction is skipped; removed rows leave some.
TEST_F(WorkFiles, FreePagesAreSeenOnlyAfterRemovals) {
    ASSERT_TRUE(ensure_work_database(EngineKind::jet, kWorkBase).is_ok());
    const fs::path db = dir_ / "结果表.mdb";
    make_table(db, "t", 300);
    EXPECT_FALSE(has_free_pages(db));
    {
        engine::Connection c;
        ASSERT_TRUE(c.open_path(db).is_ok());
        ASSERT_TRUE(c.execute("delete t.* from t where a > 5").is_ok());
    }
    EXPECT_TRUE(has_free_pages(db));
    const fs::path junk = dir_ / "junk.mdb";
    std::ofstream(junk) << "not a database";
    EXPECT_TRUE(has_free_pages(junk)) << "unreadable: the compaction is tried";
}

TEST_F(WorkFiles, CompactionCodes) {
    EXPECT_EQ(compact_database(dir_ / "missing.mdb"), 2);
    const fs::path junk = dir_ / "junk.mdb";
    std::ofstream(junk) << "not a database";
    EXPECT_EQ(compact_database(junk), 2);
    std::ifstream in(junk);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "not a database") << "a failed compaction leaves the file unchanged";
}

TEST_F(WorkFiles, AFailedCopyBackKeepsTheDatabase) {
    ASSERT_TRUE(ensure_work_database(EngineKind::jet, kDedupeBase).is_ok());
    const fs::path db = dir_ / "去重复.mdb";
    make_table(db, "t", 3);
    const auto failing_copy = [](const fs::path&, const fs::path& to) {
        std::ofstream(to) << "half";  // a partial copy, then failure
        return false;
    };
    EXPECT_EQ(compact_database(db, failing_copy), 3);
    EXPECT_EQ(rows_of(db, "t"), (std::vector<std::string>{"row 0", "row 1", "row 2"}));
}

// The set-aside original cannot be removed (something made it a folder with content): the
// compaction says so even though removing the temporary copy afterwards works.
TEST_F(WorkFiles, AFailedCleanupAfterCompactionIsNotHiddenByALaterOne) {
    ASSERT_TRUE(ensure_work_database(EngineKind::jet, kWorkBase).is_ok());
    const fs::path db = dir_ / "结果表.mdb";
    make_table(db, "t", 3);
    const auto copy_then_block_aside = [&](const fs::path& from, const fs::path& to) {
        fs::copy_file(from, to);
        const fs::path aside = temporary_name_beside(to.string(), "aside", 0);
        fs::remove(aside);
        fs::create_directories(aside / "inside");
        return true;
    };
    EXPECT_EQ(compact_database(db, copy_then_block_aside), 3);
    EXPECT_EQ(rows_of(db, "t").size(), 3u);
}

TEST_F(WorkFiles, RenameTableCodes) {
    const fs::path db = dir_ / "去重复.mdb";
    ASSERT_TRUE(engine::create_work_database(db).is_ok());
    EXPECT_EQ(rename_table(db, "表一", "去所选重复"), -2);
    EXPECT_EQ(rename_table(dir_ / "none.mdb", "表一", "去所选重复"), -2);
    make_table(db, "表一", 2);
    make_table(db, "表二", 1);
    EXPECT_EQ(rename_table(db, "表三", "去所选重复"), -1);
    EXPECT_EQ(rename_table(db, "表一", "表二"), -1);
    EXPECT_EQ(rename_table(db, "表一", "去所选重复"), 1);
    EXPECT_EQ(rows_of(db, "去所选重复").size(), 2u);
    EXPECT_TRUE(rows_of(db, "表一").empty());
}

// The cleanup tells how much it cleared: the reset of the excel/mdb page reports by it.
TEST_F(WorkFiles, TheCleanupCountsWhatItDeleted) {
    for (const char* name : {"结果表.mdb", "结果表.ldb", "去重复.accdb"}) std::ofstream(dir_ / name) << "x";
    std::ofstream(dir_ / "other.mdb") << "x";
    EXPECT_EQ(delete_work_files(), 3);
    EXPECT_EQ(delete_work_files(), 0);
    EXPECT_TRUE(fs::exists(dir_ / "other.mdb"));
}

// Pages keep their databases apart: a page's cleanup leaves the others' files; the whole-run
// cleanup takes every page's and the run directory's own, and nothing else (a stranger's file in
// a page folder stays, and so does that folder).
TEST_F(WorkFiles, EachPageCleansOnlyItsOwnFolder) {
    struct PageFolderReset {
        ~PageFolderReset() { set_page_folder({}); }
    } reset;
    set_page_folder("甲");
    ASSERT_TRUE(ensure_work_database(EngineKind::jet, kWorkBase).is_ok());
    const fs::path first = database_path(EngineKind::jet, kWorkBase);
    EXPECT_NE(first.parent_path(), run_directory());
    EXPECT_EQ(first.filename(), "结果表.mdb");
    EXPECT_NE(work_connection_string(EngineKind::jet, kWorkBase).find(first.string()), std::string::npos);
    set_page_folder("乙");
    ASSERT_TRUE(ensure_work_database(EngineKind::ace, kDedupeBase).is_ok());
    const fs::path second = database_path(EngineKind::ace, kDedupeBase);
    EXPECT_NE(first.parent_path(), second.parent_path());
    std::ofstream(second.parent_path() / "mine.txt") << "x";
    std::ofstream(dir_ / "结果表.accdb") << "x";

    set_page_folder("甲");
    EXPECT_EQ(delete_work_files(), 1);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    EXPECT_TRUE(fs::exists(dir_ / "结果表.accdb"));

    ASSERT_TRUE(ensure_work_database(EngineKind::jet, kWorkBase).is_ok());
    EXPECT_EQ(delete_all_work_files(), 3);
    for (const fs::path& gone : {first, second, dir_ / "结果表.accdb"}) EXPECT_FALSE(fs::exists(gone)) << gone;
    EXPECT_FALSE(fs::exists(first.parent_path()));
    EXPECT_TRUE(fs::exists(second.parent_path() / "mine.txt"));
}

using testing_support::FailingFileSystem;
using testing_support::FileOp;

// Compaction's renames and removals refused one at a time: every outcome has its code, the
// database keeps all its rows under its own name, and no temporary file stays behind.
TEST_F(WorkFiles, TheDatabaseSurvivesACompactionThatFails) {
    struct Case {
        const char* what;
        FileOp op;
        int nth;
        int error;
        int code;
        bool onward = false;
    };
    const Case cases[] = {
        {"setting the original aside is refused", FileOp::rename, 1, EACCES, 3},
        {"the compacted copy vanished before its move", FileOp::rename, 2, ENOENT, 3},
        {"the compacted copy cannot be moved in", FileOp::rename, 2, EACCES, 3},
        {"the compacted copy and the way back are refused", FileOp::rename, 2, EACCES, 3, true},
        {"the set-aside original cannot be removed", FileOp::remove, 1, EACCES, 3},
        {"no fault", FileOp::remove, 99, EACCES, 0},
    };
    const fs::path db = dir_ / "结果表.mdb";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ensure_work_database(EngineKind::jet, kWorkBase).is_ok());
        make_table(db, "t", 40);
        FailingFileSystem failing;
        if (c.onward) failing.fail_from(c.op, c.nth, c.error);
        else failing.fail(c.op, c.nth, c.error);
        {
            ScopedFileSystem scope(failing);
            EXPECT_EQ(compact_database(db), c.code);
        }
        EXPECT_EQ(rows_of(db, "t").size(), 40u);
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path() != db) left.push_back(entry.path());
        // The original that could not be removed stays, for the next start's cleanup.
        const size_t meant_to_stay = c.op == FileOp::remove && c.code == 3 ? 1 : 0;
        EXPECT_EQ(left.size(), meant_to_stay) << (left.empty() ? fs::path() : left.front());
        for (const fs::path& p : left) fs::remove(p);
        fs::remove(db);
    }
}

// A full disk (the file size limit in a child) fails the copy itself: code 2, nothing changed.
TEST_F(WorkFiles, ACompactionOnAFullDiskKeepsTheDatabase) {
    ASSERT_TRUE(ensure_work_database(EngineKind::jet, kWorkBase).is_ok());
    const fs::path db = dir_ / "结果表.mdb";
    make_table(db, "t", 3000);
    const auto size = fs::file_size(db);
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(size / 4), rlim_t(size / 4)};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(compact_database(db));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(fs::file_size(db), size);
    EXPECT_EQ(rows_of(db, "t").size(), 3000u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A work file that cannot be deleted (held by another program) is skipped; the rest go.
TEST_F(WorkFiles, TheCleanupGoesOnPastAFileItCannotDelete) {
    for (const char* name : {"结果表.mdb", "结果表.ldb", "去重复.mdb", "结果表.accdb"})
        std::ofstream(dir_ / name) << "x";
    FailingFileSystem failing;
    failing.fail(FileOp::remove, 1, EBUSY);
    {
        ScopedFileSystem scope(failing);
        EXPECT_EQ(delete_work_files(), 3);
    }
    EXPECT_TRUE(fs::exists(dir_ / "结果表.mdb"));
    for (const char* name : {"结果表.ldb", "去重复.mdb", "结果表.accdb"}) EXPECT_FALSE(fs::exists(dir_ / name)) << name;
    EXPECT_EQ(delete_work_files(), 1) << "the next cleanup tries again";
}

// What a killed compaction or export left in the run directory goes at the next start, but not
// what a copy still running is writing.
TEST_F(WorkFiles, TheCleanupRemovesLeftoversOfDeadRunsOnly) {
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string db = (dir_ / "结果表.mdb").string();
    const std::string of_dead = temporary_name_beside(db, "compact", 0);
    std::ofstream(of_dead) << "x";
    const fs::path of_live = dir_ / ("结果表.mdb.tabulon-" + std::to_string(getppid()) + "-compact0.tmp");
    std::ofstream(of_live) << "x";
    // Name the first file after the dead process instead of this one.
    const fs::path dead_name = dir_ / ("结果表.mdb.tabulon-" + std::to_string(dead) + "-compact0.tmp");
    fs::rename(of_dead, dead_name);
    EXPECT_EQ(delete_work_files(), 0);
    EXPECT_FALSE(fs::exists(dead_name));
    EXPECT_TRUE(fs::exists(of_live));
}

}  // namespace
}  // namespace tabulon::workdb
