// The comparison statements, index statements, result names, select list and guard as text.
#include <gtest/gtest.h>

#include "compare/comparison.h"

namespace tabulon::compare {
namespace {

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

TEST(ComparisonStatements, IndexesNamesSetsAndJoin) {
    EXPECT_EQ(index_statement(1, "F1"), "create index idx1 on 表一(F1)");
    EXPECT_EQ(index_statement(2, "客户 编号"), "create index idx2 on 表二([客户 编号])");
    EXPECT_EQ(result_table_name(Comparison::one_without_two), "表一中不含表二数");
    EXPECT_EQ(result_table_name(Comparison::common_rows), "表一表二共有数");
    EXPECT_EQ(result_table_name(Comparison::two_without_one), "表二中不含表一数");
    EXPECT_EQ(statement_set(Comparison::common_rows), exchange::StatementSet::B);
    EXPECT_EQ(statement_set(Comparison::one_without_two), exchange::StatementSet::A);
    EXPECT_EQ(statement_set(Comparison::two_without_one), exchange::StatementSet::A);
    EXPECT_EQ(join_result_columns({"表一.F1", "表二.F3", "表一.F1"}), "表一.F1,表二.F3,表一.F1");
    EXPECT_EQ(join_result_columns({"表一.my col"}), "表一.my col");
    EXPECT_EQ(join_result_columns({}), "");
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
