// Key and result columns whose names hold "]", blanks or punctuation, through the index, the
// comparison and the save step to targets with such names, each run by the engine and the saved
// file read back by another program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/scratch_folder.h"
#include "compare/comparison.h"
#include "compare/support/saved_table.h"
#include "engine/bracketed_name.h"
#include "exchange/work_session.h"
#include "workdb/work_database.h"

namespace tabulon::compare {
namespace {

using compare_testing::Rows;
using workdb::EngineKind;

// Runs with the scratch folder as the work directory, so each test's work database is its own.
class AwkwardNames : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing;
        // Skips when the programs that read saved files back are missing; missing names them.
        if (!compare_testing::have_readers(missing)) GTEST_SKIP() << missing;
        workdb::set_run_directory(run_.path());
    }
    // Restores the current directory, so that later tests do not work in a removed folder.
    void TearDown() override { workdb::set_run_directory(std::filesystem::current_path()); }

    // 表一 and 表二 keyed on a column named key, each with one more awkwardly named column.
    void load(const std::string& key) {
        exchange::WorkSession session(EngineKind::jet, workdb::kWorkBase);
        ASSERT_TRUE(session.open(true).is_ok());
        engine::Connection& c = session.connection();
        // Bracketed, so keys holding "]", blanks or punctuation can appear in the statements.
        const std::string k = engine::bracketed(key);
        // Keys k1–k3 against K2, k3, k4: common rows are k2 (matched with K2, so the case of the
        // key is ignored) and k3, one without two is k1, and two without one is k4.
        for (const std::string& statement : std::vector<std::string>{
                 "create table 表一 (" + k + " varchar(10), [c d] long)",
              "insert into 表一 values ('k1', 1)", "insert into 表一 values ('k2', 2)",
              "insert into 表一 values ('k3', 3)",
              "create table 表二 (" + k + " varchar(10), [x;y] varchar(10))",
              "insert into 表二 values ('K2', 'p')", "insert into 表二 values ('k3', 'q')",
              "insert into 表二 values ('k4', 'r')"})
            ASSERT_TRUE(c.execute(statement).is_ok()) << statement;
        // Closed so that run_comparison can open the work database itself.
        c.close();
    }
    Rows saved(const std::string& path, const std::string& kind, const std::string& table) {
        std::vector<Rows> tables;
        std::string error;
        EXPECT_TRUE(compare_testing::read_saved_tables({{path, kind, table}}, tables, error)) << error;
        // Empty when nothing was read (the EXPECT above has already failed); sorted so row order
        // does not matter.
        Rows rows = tables.empty() ? Rows() : tables.front();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    testing_support::ScratchFolder run_{"tabulon-awkward"};
};

TEST_F(AwkwardNames, EveryComparisonRunsAndSavesUnderTheNamesAsTheyAre) {
    const struct {
        const char* key;
        Comparison comparison;
        std::vector<std::string> columns;  // after the table's name and "."
        const char* target;
        const char* kind;
        Rows rows;
    } cases[] = {
        {"a]b", Comparison::common_rows, {"表一.a]b", "表一.c d", "表二.x;y"}, "结果(1).csv", "csv",
         {{"k2", "2", "p"}, {"k3", "3", "q"}}},
        {"]", Comparison::one_without_two, {"表一.]", "表一.c d"}, "it's.csv", "csv", {{"k1", "1"}}},
        {"键 ]]", Comparison::two_without_one, {"表二.键 ]]", "表二.x;y"}, "a;b.txt", "txt", {{"k4", "r"}}},
        {"a]b", Comparison::common_rows, {"表一.c d"}, "x]1.xls", "xls", {{"2"}, {"3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " -> " + c.target);
        // Each case starts from fresh work files, so load's create table statements do not meet
        // tables left by the previous case.
        workdb::delete_work_files();
        load(c.key);
        const std::string target = (run_.path() / c.target).string();
        const ComparisonResult result =
            run_comparison(EngineKind::jet, c.comparison, c.columns, c.key, c.key, target, nullptr);
        ASSERT_TRUE(result.status.is_ok()) << result.status.to_string();
        // The reported row count must match the rows actually saved.
        EXPECT_EQ(result.rows, int64_t(c.rows.size()));
        EXPECT_EQ(saved(target, c.kind, result_table_name(c.comparison)), c.rows);
    }
}

}  // namespace
}  // namespace tabulon::compare
