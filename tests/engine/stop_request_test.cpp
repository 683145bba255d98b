// A stop request ends the work at its next batch of rows: rows copied in from a source, rows
// written out to a target, and a single long statement inside SQLite. The stopped statement is
// undone, the database is as it was, and once the request is withdrawn the same statement runs.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "common/scratch_folder.h"
#include "engine/connection.h"
#include "engine/stop_request.h"
#include "engine/support/memory_driver.h"

namespace tabulon::engine {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kRows = 60000;

class StopRequest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(create_work_database(dir_ / "w.mdb").is_ok());
        ASSERT_TRUE(c_.open_path(dir_ / "w.mdb").is_ok());
        ASSERT_TRUE(c_.execute("create table t (k varchar(20), v double)").is_ok());
        ASSERT_EQ(sqlite3_exec(c_.handle(),
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                               "INSERT INTO t SELECT 'key' || (i * 7919 % 60000), i FROM n",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        MemoryDriver::Table& source = memory_.driver.tables[std::make_pair(std::string("src"), std::string("s"))];
        source.fields = {{"K", FieldType::Text, 20}};
        for (int64_t i = 0; i < kRows; ++i) source.rows.push_back({Value::text("k" + std::to_string(i))});
    }
    void TearDown() override { withdraw_stop_request(); }

    std::vector<std::string> tables() {
        std::vector<std::string> out;
        EXPECT_TRUE(c_.list_tables(out).is_ok());
        std::sort(out.begin(), out.end());
        return out;
    }

    using MemoryDriver = testing::MemoryDriver;
    testing_support::ScratchFolder dir_{"tabulon-stop"};
    testing::ScopedMemoryDriver memory_;
    Connection c_;
};

// The user presses 停止 while rows are reported (the progress callback is where the busy window
// takes the click): the copy in and the write out stop there, not at their end.
TEST_F(StopRequest, RowLoopsStopAtTheNextBatch) {
    struct Case {
        const char* statement;
        const char* what;
    };
    const Case cases[] = {
        {"SELECT * INTO u FROM [Memory;DATABASE=src].[s]", "copy in"},
        {"SELECT * INTO [Memory;DATABASE=out].[r] FROM t", "write out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> before = tables();
        int64_t last = 0;
        c_.set_progress([&](int64_t rows) {
            last = rows;
            if (rows >= 5000) request_stop();
        });
        const Status stopped = c_.execute(c.statement);
        EXPECT_FALSE(stopped.is_ok());
        EXPECT_EQ(stopped.message(), stopped_status().message());
        EXPECT_LT(last, 10000) << "the rows went on after the request";
        EXPECT_EQ(tables(), before);

        withdraw_stop_request();
        c_.set_progress(nullptr);
        ASSERT_TRUE(c_.execute(c.statement).is_ok());
    }
    EXPECT_EQ(tables(), (std::vector<std::string>{"t", "u"}));
    EXPECT_EQ(memory_.driver.tables[std::make_pair(std::string("out"), std::string("r"))].rows.size(),
              size_t(kRows));
}

// Inside one long statement the request is seen by SQLite's progress handler, which is there
// while a tick is set (as the pages set one): the index is not built (building it again would
// be refused otherwise), and is built once the request is withdrawn.
TEST_F(StopRequest, ALongStatementIsInterruptedAndUndone) {
    c_.set_tick([] {});
    request_stop();
    const Status stopped = c_.execute("create index i on t(k)");
    EXPECT_FALSE(stopped.is_ok());
    EXPECT_EQ(stopped.message(), stopped_status().message());
    const Status select = c_.execute("select t.k into r from t, t as u where t.k = u.k");
    EXPECT_FALSE(select.is_ok());
    EXPECT_EQ(tables(), std::vector<std::string>{"t"});

    withdraw_stop_request();
    ASSERT_TRUE(c_.execute("create index i on t(k)").is_ok());
    ASSERT_TRUE(c_.execute("select t.k into r from t, t as u where t.k = u.k").is_ok());
    EXPECT_EQ(tables(), (std::vector<std::string>{"r", "t"}));
}

}  // namespace
}  // namespace tabulon::engine
