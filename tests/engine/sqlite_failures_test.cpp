// SQLite's failures reach the caller as what they are: a full disk, an I/O error, a database in
// use, a damaged file; only a statement SQLite refuses counts as bad input.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "common/scratch_folder.h"
#include "engine/catalog.h"
#include "engine/connection.h"
#include "engine/sqlite_status.h"

namespace tabulon::engine {
namespace {

namespace fs = std::filesystem;

class SqliteFailures : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = dir_ / "w.mdb";
        ASSERT_TRUE(create_work_database(db_).is_ok());
    }
    testing_support::ScratchFolder dir_{"tabulon-sqlite"};
    fs::path db_;
};

TEST(SqliteFailure, TheKindFollowsTheResultCode) {
    const struct {
        int code;
        Status::Code kind;
        const char* in_message;
    } cases[] = {
        {SQLITE_FULL, Status::Code::io_error, "disk full"},
        {SQLITE_IOERR_WRITE, Status::Code::io_error, "disk I/O error"},
        {SQLITE_BUSY, Status::Code::io_error, "the database is in use by another program; try again later"},
        {SQLITE_LOCKED_SHAREDCACHE, Status::Code::io_error, "in use by another program"},
        {SQLITE_CORRUPT, Status::Code::corrupt, "malformed"},
        {SQLITE_NOTADB, Status::Code::corrupt, "not a database"},
        {SQLITE_CANTOPEN, Status::Code::io_error, "unable to open"},
        {SQLITE_READONLY, Status::Code::io_error, "readonly"},
        {SQLITE_CONSTRAINT_UNIQUE, Status::Code::invalid_argument, "constraint"},
        {SQLITE_ERROR, Status::Code::invalid_argument, "SQL logic error"},
    };
    for (const auto& c : cases) {
        const Status s = sqlite_failure(c.code, sqlite3_errstr(c.code));
        EXPECT_EQ(s.code(), c.kind) << c.code << " " << s.message();
        EXPECT_NE(s.message().find(c.in_message), std::string::npos) << c.code << " " << s.message();
    }
    EXPECT_TRUE(sqlite_in_use(SQLITE_BUSY_SNAPSHOT));
    EXPECT_FALSE(sqlite_in_use(SQLITE_FULL));
}

// A database that may grow no further stands in for a full disk.
TEST_F(SqliteFailures, AFullDiskIsSaidAsSuch) {
    Connection c;
    ASSERT_TRUE(c.open_path(db_).is_ok());
    ASSERT_TRUE(c.execute("create table t (a memo)").is_ok());
    ASSERT_TRUE(exec_sql(c.handle(), "PRAGMA max_page_count = 8").is_ok());
    const std::string big(3000, 'x');
    Status st;
    for (int i = 0; i < 100 && st.is_ok(); ++i) st = c.execute("insert into t values ('" + big + "')");
    EXPECT_EQ(st.code(), Status::Code::io_error);
    EXPECT_NE(st.message().find("disk full"), std::string::npos) << st.message();
    EXPECT_EQ(st.message().find("could not be undone"), std::string::npos) << st.message();
    EXPECT_TRUE(c.execute("delete from t").is_ok()) << "the connection goes on working";
}

TEST_F(SqliteFailures, ADatabaseHeldByAnotherConnectionIsInUse) {
    Connection holder;
    ASSERT_TRUE(holder.open_path(db_).is_ok());
    ASSERT_TRUE(holder.execute("create table t (a long)").is_ok());  // keeps its write lock

    Connection second;
    const Status opened = second.open_path(db_);
    EXPECT_EQ(opened.code(), Status::Code::io_error);
    EXPECT_NE(opened.message().find(kInUse), std::string::npos) << opened.message();
    EXPECT_NE(opened.message().find(db_.string()), std::string::npos) << opened.message();

    // A lookup that cannot read the schema is a failure, not "no such table".
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const Catalog catalog(raw);
    TableInfo info;
    const Status found = catalog.find("t", info);
    EXPECT_EQ(found.code(), Status::Code::io_error) << found.message();
    bool exists = true;
    EXPECT_FALSE(catalog.exists("nosuch", exists).is_ok());
    std::vector<std::string> tables;
    EXPECT_FALSE(catalog.list_tables(tables).is_ok());
    sqlite3_close(raw);

    holder.close();
    ASSERT_TRUE(second.open_path(db_).is_ok());
    const Catalog free_catalog(second.handle());
    EXPECT_TRUE(free_catalog.find("T", info).is_ok());
    EXPECT_EQ(info.name, "t");
    EXPECT_EQ(free_catalog.find("nosuch", info).code(), Status::Code::not_found);
    ASSERT_TRUE(free_catalog.exists("nosuch", exists).is_ok());
    EXPECT_FALSE(exists);
}

// Two programs on a database the user keeps: the second one's statement waits for the first
// one's to end (its busy timeout) rather than being refused at once, and when the wait is not
// enough it hears the program's words, not SQLite's.
TEST_F(SqliteFailures, ASecondWriterWaitsThenHearsTheDatabaseIsInUse) {
    Connection holder, second;
    ASSERT_TRUE(holder.open_path(db_, Durability::kept).is_ok());
    ASSERT_TRUE(holder.execute("create table t (a long)").is_ok());
    ASSERT_TRUE(exec_sql(holder.handle(),
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                         "INSERT INTO t SELECT i FROM n").is_ok());
    ASSERT_TRUE(second.open_path(db_, Durability::kept).is_ok());
    Status during;
    bool tried = false;
    std::chrono::steady_clock::duration waited{};
    holder.set_tick([&] {
        if (tried) return;
        tried = true;
        const auto start = std::chrono::steady_clock::now();
        during = second.execute("insert into t values (0)");
        waited = std::chrono::steady_clock::now() - start;
    });
    // Eight million combinations: well past the first tick on any machine.
    ASSERT_TRUE(holder.execute("select t.a into r from t, t as u, t as v where t.a + u.a + v.a < 0").is_ok());
    holder.set_tick(nullptr);
    ASSERT_TRUE(tried) << "the statement ended before its first tick";
    EXPECT_EQ(during.code(), Status::Code::io_error);
    EXPECT_EQ(during.message(), "the database is in use by another program; try again later");
    EXPECT_GE(waited, std::chrono::milliseconds(1500)) << "refused without waiting";
    EXPECT_TRUE(second.execute("insert into t values (0)").is_ok()) << "once the first is done";
}

}  // namespace
}  // namespace tabulon::engine
