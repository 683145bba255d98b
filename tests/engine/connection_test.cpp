// Connection: connection strings, the lock file's lifetime, missing databases, progress.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sqlite3.h>

#include <chrono>

#include "common/scratch_folder.h"
#include "engine/connection.h"
#include "engine/support/memory_driver.h"

namespace tabulon::engine {
namespace {

namespace fs = std::filesystem;

// Each case gives a connection string, whether parse_connection_string accepts it and, if it does,
// the Data Source it must yield. Provider keys and values match in any letter case, and spaces
// around keys and values are dropped. An empty Data Source, an unknown provider or no provider at
// all is refused. A quoted value may hold semicolons and writes an inner quote as two quotes (""
// becomes "), while an unquoted value keeps a lone quote as it is.
TEST(ConnectionString, AcceptsTheProgramsStrings) {
    struct Case {
        const char* text;
        bool ok;
        const char* source;
    } cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/r/结果表.mdb;Persist Security Info=False", true, "/r/结果表.mdb"},
        {"provider=Microsoft.ACE.OLEDB.12.0;Data Source=/r/结果表.accdb;Persist Security Info=False", true, "/r/结果表.accdb"},
        {"PROVIDER=microsoft.jet.oledb.4.0; data source = /r/x.mdb ", true, "/r/x.mdb"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=", false, ""},
        {"Provider=SQLOLEDB;Data Source=/r/x.mdb", false, ""},
        {"Data Source=/r/x.mdb", false, ""},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/r/a;b \"\"c\"\"/结果表.mdb\";Persist Security Info=False", true,
         "/r/a;b \"c\"/结果表.mdb"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/r/a\"b.mdb", true, "/r/a\"b.mdb"},
    };
    for (const Case& c : cases) {
        ConnectionString cs;
        EXPECT_EQ(parse_connection_string(c.text, cs).is_ok(), c.ok) << c.text;
        // The test makes no claim about cs after a refused string, so data_source is checked only
        // for accepted ones.
        if (c.ok) {
            EXPECT_EQ(cs.data_source, c.source) << c.text;
        }
    }
}

// The lock file has the database's stem with .ldb for an .mdb and .laccdb for an .accdb. It exists
// from a successful open (by connection string or by path) until close, or until the Connection is
// destroyed while still open.
TEST(Connection, LockFileExistsExactlyWhileOpen) {
    testing_support::ScratchFolder dir{"tabulon-conn"};
    for (const char* name : {"结果表.mdb", "去重复.accdb"}) {
        const fs::path db = dir / name;
        // The database has to exist first, because open refuses a missing Data Source without
        // creating it (see the next test).
        ASSERT_TRUE(create_work_database(db).is_ok());
        const fs::path lock = lock_file_path(db);
        EXPECT_EQ(lock.filename().string(),
                  std::string(name).find("accdb") != std::string::npos ? "去重复.laccdb" : "结果表.ldb");
        {
            // The inner scope ends c's life before the check below, so that check sees what the
            // destructor leaves behind.
            Connection c;
            ASSERT_TRUE(c.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db.string() +
                               ";Persist Security Info=False").is_ok());
            EXPECT_TRUE(fs::exists(lock));
            c.close();
            EXPECT_FALSE(fs::exists(lock));
            // Reopening the same object after close shows that a closed Connection can be reused.
            ASSERT_TRUE(c.open_path(db).is_ok());
            EXPECT_TRUE(fs::exists(lock));
        }
        EXPECT_FALSE(fs::exists(lock)) << "the destructor closes";
    }
}

// A missing Data Source fails with a message containing "does not exist" and leaves neither
// database nor lock file behind. A file that exists but cannot be opened also fails, leaves the
// connection closed and creates no lock.
TEST(Connection, MissingOrForeignDataSourceIsAnError) {
    testing_support::ScratchFolder dir{"tabulon-conn"};
    Connection c;
    Status st = c.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + (dir / "无.mdb").string());
    EXPECT_FALSE(st.is_ok());
    EXPECT_NE(st.message().find("does not exist"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "无.mdb")) << "nothing is created";
    EXPECT_FALSE(fs::exists(dir / "无.ldb"));

    const fs::path junk = dir / "junk.mdb";
    // The file holds only this line of text, so the test depends only on the open failing and not
    // on why.
    std::ofstream(junk) << "Standard Jet DB, but not really";
    st = c.open_path(junk);
    EXPECT_FALSE(st.is_ok());
    EXPECT_FALSE(c.is_open());
    EXPECT_FALSE(fs::exists(dir / "junk.ldb"));

    // The same junk file is reused to show that create_work_database refuses a path that already
    // exists.
    EXPECT_FALSE(create_work_database(junk).is_ok()) << "an existing file is never overwritten";
}

TEST(Connection, FieldsAndRowsOfATable) {
    testing_support::ScratchFolder dir{"tabulon-conn"};
    const fs::path db = dir / "w.mdb";
    ASSERT_TRUE(create_work_database(db).is_ok());
    Connection c;
    ASSERT_TRUE(c.open_path(db).is_ok());
    ASSERT_TRUE(c.execute("create table 表一 (F1 varchar(30), F2 double)").is_ok());
    ASSERT_TRUE(c.execute("insert into 表一 values ('x', 1), ('y', 2)").is_ok());
    std::vector<Field> fields;
    ASSERT_TRUE(c.table_fields("表一", fields).is_ok());
    ASSERT_EQ(fields.size(), 2u);
    // A varchar(30) column reports type code 202 with a defined size of 30; a double column
    // reports 5.
    EXPECT_EQ(ado_type_code(fields[0].type), 202);
    EXPECT_EQ(defined_size(fields[0].type, fields[0].size), 30);
    EXPECT_EQ(ado_type_code(fields[1].type), 5);
    EXPECT_FALSE(c.table_fields("表二", fields).is_ok());
    // A failed table_fields empties the vector, so the two fields from the call before do not
    // linger.
    EXPECT_TRUE(fields.empty());

    std::vector<std::string> tables;
    ASSERT_TRUE(c.list_tables(tables).is_ok());
    // Only the created table is listed; nothing that create_work_database set up appears.
    EXPECT_EQ(tables, std::vector<std::string>{"表一"});
}

TEST(Connection, ProgressIsReportedWhileRowsAreCopied) {
    testing_support::ScratchFolder dir{"tabulon-conn"};
    const fs::path db = dir / "w.mdb";
    ASSERT_TRUE(create_work_database(db).is_ok());
    testing::ScopedMemoryDriver memory;
    testing::MemoryDriver::Table t;
    t.fields = {Field{"n", FieldType::Long, 255, false}};
    for (int i = 0; i < 12000; ++i) t.rows.push_back({Value::integer(i)});
    // The memory driver keys its tables by (database, table), so {"src","t"} is what
    // [Memory;DATABASE=src].[t] reads below.
    memory.driver.tables[{"src", "t"}] = t;
    Connection c;
    ASSERT_TRUE(c.open_path(db).is_ok());
    std::vector<int64_t> seen;
    // The callback only records what it is given. The test requires at least one report per copy
    // and, for the import, a last count equal to all 12000 rows.
    c.set_progress([&](int64_t rows) { seen.push_back(rows); });
    ASSERT_TRUE(c.execute("SELECT * INTO 表一 FROM [Memory;DATABASE=src].[t]").is_ok());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 12000);
    // Clearing seen makes the next checks see only the export's reports.
    seen.clear();
    ASSERT_TRUE(c.execute("SELECT * INTO [Memory;DATABASE=out].[t] FROM 表一").is_ok());
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(memory.driver.tables[std::make_pair(std::string("out"), std::string("t"))].rows.size(), 12000u);
}

TEST(Connection, AFailedExportLeavesTheDatabaseAsItWas) {
    testing_support::ScratchFolder dir{"tabulon-conn"};
    const fs::path db = dir / "w.mdb";
    ASSERT_TRUE(create_work_database(db).is_ok());
    testing::ScopedMemoryDriver memory;
    // With fail_after_rows set to 1 the export fails with io_error and a "disk full" message. The
    // work database then still lists only t, so the failed SELECT INTO left nothing behind there.
    memory.driver.fail_after_rows = 1;
    Connection c;
    ASSERT_TRUE(c.open_path(db).is_ok());
    ASSERT_TRUE(c.execute("create table t (a long)").is_ok());
    ASSERT_TRUE(c.execute("insert into t values (1), (2)").is_ok());
    Status st = c.execute("SELECT * INTO [Memory;DATABASE=out].[r] FROM t");
    EXPECT_EQ(st.code(), Status::Code::io_error);
    EXPECT_NE(st.message().find("disk full"), std::string::npos);
    std::vector<std::string> tables;
    ASSERT_TRUE(c.list_tables(tables).is_ok());
    EXPECT_EQ(tables, std::vector<std::string>{"t"});
}

// A single long statement (an index build, a comparison) sends no row counts; the tick keeps
// coming so a window can repaint.
TEST(Connection, TicksWhileOneLongStatementRuns) {
    testing_support::ScratchFolder dir{"tabulon-conn"};
    const fs::path db = dir / "w.mdb";
    ASSERT_TRUE(create_work_database(db).is_ok());
    Connection c;
    ASSERT_TRUE(c.open_path(db).is_ok());
    ASSERT_TRUE(c.execute("create table t (k varchar(20), v double)").is_ok());
    char* error = nullptr;
    // t is filled through the raw SQLite handle with a recursive CTE. Because gcd(7919, 60000) =
    // 1, i * 7919 % 60000 for i = 1..60000 gives each key exactly once but out of order: i=1 gives
    // key7919 and i=2 gives key15838.
    ASSERT_EQ(sqlite3_exec(c.handle(),
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                           "INSERT INTO t SELECT 'key' || (i * 7919 % 60000), i FROM n",
                           nullptr, nullptr, &error),
              SQLITE_OK);
    int ticks = 0;
    c.set_tick([&] { ++ticks; });
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(c.execute("select t.k into r from t, t as u where t.k = u.k and u.v > 0").is_ok());
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // A tick is required only when the self-join ran for at least two tick intervals, so a fast
    // machine that finishes sooner cannot fail the test.
    if (elapsed >= 2 * Connection::kTickInterval) {
        EXPECT_GE(ticks, 1);
    }
    // After the callback is set to nullptr, a long index build calls nothing, and the counter
    // stays at 0.
    c.set_tick(nullptr);
    ticks = 0;
    ASSERT_TRUE(c.execute("create index i on t(k)").is_ok());
    EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace tabulon::engine

namespace tabulon::engine {
namespace {

// SQLite takes no lock on a connection: it knows the thread that opened it, and a debug build
// stops where another uses it.
TEST(ConnectionThread, TheOpeningThreadOwnsIt) {
    testing_support::ScratchFolder dir{"tabulon-conn"};
    const fs::path db = dir / "w.mdb";
    ASSERT_TRUE(create_work_database(db).is_ok());
    Connection c;
    // A closed connection answers true on any thread; the next checks show that once it is open,
    // only the opening thread gets true.
    EXPECT_TRUE(c.on_opening_thread()) << "a closed connection belongs to no thread";
    ASSERT_TRUE(c.open_path(db).is_ok());
    EXPECT_TRUE(c.on_opening_thread());
    // Starting from true makes a false result prove that the other thread ran the check.
    bool elsewhere = true;
    std::thread([&] { elsewhere = c.on_opening_thread(); }).join();
    EXPECT_FALSE(elsewhere);
    c.close();
    // Opened again by another thread, it is that thread's.
    std::thread([&] {
        ASSERT_TRUE(c.open_path(db).is_ok());
        elsewhere = c.on_opening_thread();
    }).join();
    EXPECT_TRUE(elsewhere);
    EXPECT_FALSE(c.on_opening_thread());
#ifndef NDEBUG
    // The threadsafe death-test style is used because this test has already run other threads; in
    // a debug build, execute from a thread that did not open the connection must die with "did not
    // open it".
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(c.execute("create table t (a long)"), "did not open it");
#endif
    // The close runs on the thread that opened the connection, so c is closed by its owner before
    // it is destroyed on the main thread.
    std::thread([&] { c.close(); }).join();
}

}  // namespace
}  // namespace tabulon::engine
