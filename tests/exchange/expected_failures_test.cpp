// Statements run where one failure is foreseen: only that failure is passed over; any other
// reaches the caller.
#include <gtest/gtest.h>

#include "engine/bracketed_name.h"
#include "engine/connection.h"
#include "exchange/expected_failures.h"
#include "exchange/support/work_folder.h"
#include "workdb/work_files.h"

namespace tabulon::exchange {
namespace {

using workdb::EngineKind;
using Code = Status::Code;

// The fixture opens a connection to the Jet work database before each test, and every test works
// through c_. TearDown closes c_ before the work folder is removed.
class ExpectedFailures : public exchange_testing::WorkFolderTest {
protected:
    void SetUp() override {
        WorkFolderTest::SetUp();
        // The work database has to exist before it can be opened. An ASSERT failing in SetUp skips
        // the test body.
        ASSERT_TRUE(workdb::ensure_work_database(EngineKind::jet, workdb::kWorkBase).is_ok());
        ASSERT_TRUE(c_.open(workdb::work_connection_string(EngineKind::jet, workdb::kWorkBase)).is_ok());
    }
    void TearDown() override {
        c_.close();
        WorkFolderTest::TearDown();
    }
    // Any failure of table_fields counts as the table being absent, so the result can't tell a
    // missing table from a failing connection.
    bool has_table(const std::string& name) {
        std::vector<Field> fields;
        return c_.table_fields(name, fields).is_ok();
    }
    engine::Connection c_;
};

TEST_F(ExpectedFailures, DropTableIfExistsDropsAnyNameAndPassesOverOnlyItsAbsence) {
    // The names cover a closing bracket, a lone bracket, a space, a semicolon, non-ASCII text and
    // mixed case. Each is created through engine::bracketed, and drop_table_if_exists takes it
    // unquoted.
    for (const char* name : {"结果", "a]b", "]", "my table", "x;y", "Mixed Case"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(c_.execute(std::string("create table ") + engine::bracketed(name) + " (F1 long)").is_ok());
        EXPECT_TRUE(drop_table_if_exists(c_, name).is_ok());
        EXPECT_FALSE(has_table(name));
        EXPECT_TRUE(drop_table_if_exists(c_, name).is_ok()) << "not there: nothing to do";
    }
    ASSERT_TRUE(c_.execute("create table T1 (F1 long)").is_ok());
    EXPECT_TRUE(drop_table_if_exists(c_, "t1").is_ok());
    EXPECT_FALSE(has_table("T1")) << "names compare without regard to letter case";

    // With the connection closed, the drop fails for a reason other than absence, and that failure
    // has to reach the caller.
    c_.close();
    const Status closed = drop_table_if_exists(c_, "结果");
    EXPECT_FALSE(closed.is_ok()) << "a connection that cannot run statements is no absent table";
}

TEST_F(ExpectedFailures, OnlyTheNamedKindOfFailureIsPassedOver) {
    ASSERT_TRUE(c_.execute("create table t (F1 long)").is_ok());
    const std::string add = "alter table t add F1 long";
    // F1 already exists, so adding it fails with already_exists, the expected code, and the result
    // is ok.
    EXPECT_TRUE(execute_expecting(c_, add, Code::already_exists).is_ok());
    // The same failure under a different expected code comes back unchanged.
    EXPECT_EQ(execute_expecting(c_, add, Code::not_found).code(), Code::already_exists);
    EXPECT_EQ(execute_expecting(c_, "alter table nosuch add F2 long", Code::already_exists).code(),
              Code::not_found);
    EXPECT_EQ(execute_expecting(c_, "alter table t add", Code::already_exists).code(),
              Code::invalid_argument);
}

}  // namespace
}  // namespace tabulon::exchange
