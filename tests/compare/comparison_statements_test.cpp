// The comparison statements and the guard as text, and the statements of the comparison road
// run on a work database.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/scratch_folder.h"
#include "compare/comparison.h"
#include "engine/connection.h"
#include "engine/value_text.h"

namespace tabulon::compare {
namespace {

namespace fs = std::filesystem;

TEST(ComparisonStatements, AsTheComparisonPagesBuildThem) {
    struct Case { Comparison comparison; const char* cols; const char* k1; const char* k2; const char* statement; };
    const Case cases[] = {
        {Comparison::one_without_two, "表一.F1,表一.F2", "F1", "F3",
         "select 表一.F1,表一.F2 into 表一中不含表二数 from 表一 where ([表一]![F1] not in ( select "
         "[表二]![F3] from 表二 where ([表一]![F1]=[表二]![F3])))"},
        {Comparison::common_rows, "表一.F1,表二.F2", "F1", "F3",
         "select 表一.F1,表二.F2 into 表一表二共有数 from 表一,表二 where ([表一]![F1]=[表二]![F3])"},
        {Comparison::two_without_one, "表二.F2", "F1", "F3",
         "select 表二.F2 into 表二中不含表一数 from 表二 where ([表二]![F3] not in ( select [表一]![F1] "
         "from 表一 where ([表一]![F1]=[表二]![F3])))"},
        // A key holding "]" keeps its brackets whole; blanks need nothing more.
        {Comparison::common_rows, "表一.F1", "a]b", "c d",
         "select 表一.F1 into 表一表二共有数 from 表一,表二 where ([表一]![a]]b]=[表二]![c d])"},
    };
    for (const Case& c : cases) EXPECT_EQ(comparison_statement(c.comparison, c.cols, c.k1, c.k2), c.statement);
}

// What the comparison road builds from the pieces, run on a work database: each key index is
// made on the key column whatever its name and is the one the comparison probes, the comparison
// writes the table the save step then exports with its statement set, and the select list keeps
// the user's column order.
class ComparisonOnTheEngine : public ::testing::Test {
protected:
    // 表一 and 表二 with the same key under three kinds of name: plain, with a blank, with "]".
    void open_tables(const std::string& database) {
        const fs::path path = folder_ / database;
        ASSERT_TRUE(engine::create_work_database(path).is_ok());
        ASSERT_TRUE(c_.open_path(path).is_ok());
        for (const char* sql :
             {"create table 表一 (id long, F1 varchar(5), [客户 编号] varchar(5), [a]]b] varchar(5))",
              "insert into 表一 values (1, 'a', 'a', 'a'), (2, 'b', 'b', 'b'), (3, null, null, null)",
              "create table 表二 (id long, F3 varchar(5), [客户 编号] varchar(5), [x]]y] varchar(5))",
              "insert into 表二 values (10, 'A', 'A', 'A'), (11, 'a', 'a', 'a'), (12, 'c', 'c', 'c')"})
            ASSERT_TRUE(c_.execute(sql).is_ok()) << sql;
    }
    std::string plan(const std::string& sql) {
        std::vector<std::string> lines;
        EXPECT_TRUE(c_.query_plan(sql, lines).is_ok()) << sql;
        std::string out;
        for (const std::string& line : lines) out += line + "\n";
        return out;
    }
    // Column names, then one line per row in id order.
    std::vector<std::string> table_lines(const std::string& table) {
        std::unique_ptr<TableReader> reader;
        const Status opened = c_.open_table(table, reader);
        if (!opened) return {"error: " + opened.to_string()};
        std::vector<std::string> lines = {engine::csv_header(reader->fields())};
        Row row;
        bool has_row = false;
        while (reader->next(row, has_row).is_ok() && has_row)
            lines.push_back(engine::csv_line(row, reader->fields()));
        std::sort(lines.begin() + 1, lines.end());
        return lines;
    }

    testing_support::ScratchFolder folder_{"tabulon-compare-statements"};
    engine::Connection c_;
};

TEST_F(ComparisonOnTheEngine, IndexesResultTablesAndSaveStep) {
    struct Keys { const char* k1; const char* k2; } keys[] = {
        {"F1", "F3"}, {"客户 编号", "客户 编号"}, {"a]b", "x]y"}};
    struct Case {
        Comparison comparison;
        std::vector<std::string> columns;
        const char* probed_index;  // the index of the table looked up for each row
        exchange::StatementSet set;
        std::vector<std::string> table;
    } cases[] = {
        // Keys equal in any letter case; the output names say which table each id came from.
        {Comparison::common_rows, {"表二.id", "表一.id"}, "INDEX idx", exchange::StatementSet::B,
         {"表二.id,表一.id", "10,1", "11,1"}},
        // A Null key equals nothing, so its row stays.
        {Comparison::one_without_two, {"表一.id"}, "INDEX idx2@表二", exchange::StatementSet::A,
         {"id", "2", "3"}},
        {Comparison::two_without_one, {"表二.id"}, "INDEX idx1@表一", exchange::StatementSet::A,
         {"id", "12"}},
    };
    int round = 0;
    for (const Keys& k : keys) {
        SCOPED_TRACE(std::string(k.k1) + " / " + k.k2);
        c_.close();
        open_tables("work" + std::to_string(++round) + ".mdb");
        ASSERT_TRUE(c_.execute(index_statement(1, k.k1)).is_ok()) << index_statement(1, k.k1);
        ASSERT_TRUE(c_.execute(index_statement(2, k.k2)).is_ok()) << index_statement(2, k.k2);
        for (const Case& c : cases) {
            const std::string table = result_table_name(c.comparison);
            SCOPED_TRACE(table);
            const std::string statement =
                comparison_statement(c.comparison, join_result_columns(c.columns), k.k1, k.k2);
            EXPECT_NE(plan(statement).find(c.probed_index), std::string::npos) << plan(statement);
            ASSERT_TRUE(c_.execute(statement).is_ok()) << statement;
            EXPECT_EQ(table_lines(table), c.table);

            // The save-step set is fixed per comparison: its statements' text is what the
            // engine receives.
            EXPECT_EQ(statement_set(c.comparison), c.set);
            const fs::path target = folder_ / (table + std::to_string(round) + ".csv");
            const exchange::ExportResult saved =
                exchange::export_result(c_, workdb::EngineKind::jet, table, target.string(), c.set, nullptr);
            EXPECT_TRUE(saved.handled && saved.status.is_ok()) << saved.status.to_string();
            EXPECT_TRUE(fs::exists(target));
        }
    }
}

TEST(ComparisonStatements, GuardOfTheOneSidedComparisons) {
    const std::vector<std::string> both = {"表一.F1", "表二.F2"};
    EXPECT_EQ(result_column_guard(Comparison::one_without_two, both), "用此方法时，结果表中不能含表二的数据列");
    EXPECT_EQ(result_column_guard(Comparison::two_without_one, both), "用此方法时，结果表中不能含表一的数据列");
    EXPECT_EQ(result_column_guard(Comparison::common_rows, both), std::nullopt);
    EXPECT_EQ(result_column_guard(Comparison::one_without_two, {"表一.F1"}), std::nullopt);
    EXPECT_EQ(result_column_guard(Comparison::two_without_one, {"表二.F1"}), std::nullopt);
}

}  // namespace
}  // namespace tabulon::compare
