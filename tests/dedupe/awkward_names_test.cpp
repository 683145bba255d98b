// A grouping field whose name holds "]" or punctuation, and targets whose names would end or
// split a bare name ("结果(1).csv", "it's.csv", "a;b.csv", "x]1.xls"): both de-duplications run
// by the engine on table one of a comparison page, the results read back by other programs.
#include <gtest/gtest.h>

#include "dedupe/dedupe_import.h"
#include "dedupe/dedupe_runs.h"
#include "dedupe/dedupe_tables.h"
#include "dedupe/support/dedupe_fixture.h"
#include "engine/bracketed_name.h"
#include "exchange/work_session.h"
#include "workdb/work_database.h"

namespace tabulon::dedupe {
namespace {

using testing::Rows;
using testing::ScratchRun;
using workdb::EngineKind;

// 表一 of the work database: rec, then the field; values 1, 2, 1, 3 keep r1, r2, r4.
void load_table_one(const std::string& field) {
    exchange::WorkSession session(EngineKind::jet, workdb::kWorkBase);
    ASSERT_TRUE(session.open(true).is_ok());
    engine::Connection& c = session.connection();
    for (const std::string& statement : std::vector<std::string>{
             "create table 表一 (rec varchar(10), " + engine::bracketed(field) + " varchar(10))",
             "insert into 表一 values ('r1', '1')", "insert into 表一 values ('r2', '2')",
             "insert into 表一 values ('r3', '1')", "insert into 表一 values ('r4', '3')",
             "insert into 表一 values ('r1', '1')"})
        ASSERT_TRUE(c.execute(statement).is_ok()) << statement;
    c.close();
}

Rows read_back(const std::string& path, const std::string& table) {
    Rows rows;
    std::string error;
    EXPECT_TRUE(testing::read_result(path, table, rows, error)) << error;
    return testing::sorted_ignoring_case(rows);
}

TEST(AwkwardNames, BothOperationsWriteUnderTheNamesAsTheyAre) {
    if (!testing::have_result_readers()) GTEST_SKIP() << "xlrd, openpyxl, python3-dbf or mdbtools missing";
    const struct {
        const char* field;
        const char* target;
    } cases[] = {
        {"a]b", "结果(1).csv"}, {"]", "it's.csv"}, {"v;w", "a;b.csv"}, {"单]价 (元)", "x]1.xls"},
        // Access allows no "]" in a column name: the mdb target keeps it in its file name only.
        {"v;w (1)", "x]1.mdb"},
    };
    ScratchRun run;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " -> " + c.target);
        const std::string target = run.path(c.target);
        workdb::delete_work_files();
        load_table_one(c.field);
        const DedupeOutcome first = dedupe_table_one(c.field, target, {});
        ASSERT_TRUE(first.written()) << first.status.to_string();
        EXPECT_EQ(first.rows_removed, 2);
        EXPECT_EQ(read_back(target, kFieldResult),
                  (Rows{{"r1", "1"}, {"r2", "2"}, {"r4", "3"}, {"rec", c.field}}));

        ASSERT_TRUE(copy_table_one(kFullCopy).is_ok());
        const DedupeOutcome distinct = write_distinct_records(EngineKind::jet, target, {});
        ASSERT_TRUE(distinct.written()) << distinct.status.to_string();
        EXPECT_EQ(distinct.rows_removed, 1);
        EXPECT_EQ(read_back(target, kFullCopy),
                  (Rows{{"r1", "1"}, {"r2", "2"}, {"r3", "1"}, {"r4", "3"}, {"rec", c.field}}));
    }
}

TEST(AwkwardNames, AFieldTheTableDoesNotHoldIsAnUnknownColumn) {
    ScratchRun run;
    load_table_one("a]b");
    const std::string target = run.path("结果.csv");
    const DedupeOutcome outcome = dedupe_table_one("x]y", target, {});
    EXPECT_EQ(outcome.stopped, DedupeOutcome::Stop::failed);
    EXPECT_EQ(outcome.status.code(), Status::Code::not_found) << outcome.status.to_string();
    EXPECT_NE(outcome.status.message().find("unknown column"), std::string::npos) << outcome.status.to_string();
    EXPECT_NE(outcome.status.message().find("x]y"), std::string::npos) << outcome.status.to_string();
}

}  // namespace
}  // namespace tabulon::dedupe
