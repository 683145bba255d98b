// The advanced query, update and delete on tables of the work database, each export read back
// by an independent reader of its kind; and the refusals that must not end as "saved".

#include <gtest/gtest.h>

#include <filesystem>

#include "advanced/loading.h"
#include "advanced/operations.h"
#include "advanced/support/read_back.h"
#include "advanced/support/work_folder.h"

namespace tabulon::advanced {
namespace {

using advanced_test::TextRows;
using advanced_test::WorkFolder;
using Outcome = OperationResult::Outcome;

// Reads an exported file back through read_back and returns its rows, header first. A failed read
// is recorded as a non-fatal failure carrying the reader's message, and an empty TextRows is
// returned, so the caller's own size or value checks fail after it.
TextRows read_export(const std::string& path, const std::string& table) {
    TextRows rows;
    std::string error;
    EXPECT_TRUE(advanced_test::read_back(path, table, rows, error)) << error;
    return rows;
}

// Collects one column from every row after the header row 0. A row shorter than index gives "" so
// the values still line up by row. For example, rows {{"F1"},{"4"},{"6"}} with index 0 give
// {"4","6"}.
std::vector<std::string> column(const TextRows& rows, size_t index) {
    std::vector<std::string> values;
    for (size_t r = 1; r < rows.size(); ++r) values.push_back(index < rows[r].size() ? rows[r][index] : "");
    return values;
}

// Builds value lists for make that fit the default columns F1 long, F2 varchar. For example,
// numbered(3, "a") gives "1, 'a1'", "2, 'a2'" and "3, 'a3'", so row n of a table always holds n
// and its prefix followed by n.
std::vector<std::string> numbered(int count, const char* format_prefix = "") {
    std::vector<std::string> rows;
    for (int i = 1; i <= count; ++i) rows.push_back(std::to_string(i) + ", '" + format_prefix + std::to_string(i) + "'");
    return rows;
}

class AdvancedOperations : public ::testing::Test {
protected:
    // Creates the table in the work database and inserts each row in order. A failed ASSERT
    // returns from make alone, so the calling test goes on and fails at its later checks.
    void make(const std::string& table, const std::vector<std::string>& rows,
              const std::string& columns = "F1 long, F2 varchar") {
        std::string error;
        ASSERT_TRUE(folder.make_table(table, columns, rows, error)) << error;
    }
    // Each test gets a fresh WorkFolder, whose constructor points the work files' run directory at
    // its own path.
    WorkFolder folder;
};

TEST_F(AdvancedOperations, QueryPairsRowsByPositionAndKeepsTheFirstTablesLength) {
    make("1_1", numbered(10, "a"));
    make("2_1", numbered(5, "b"));
    make("3_1", numbered(10, "c"));
    // The request reads as result columns, tables, then conditions as {rows, skip box} and the
    // target file. Here the skip box is ticked and there are no condition rows, so every row is
    // kept.
    QueryRequest query{{"1_1.F2", "2_1.F2", "3_1.F2"}, {"1_1", "2_1", "3_1"}, {{}, true}, folder.file("结果.csv")};
    const OperationResult result = advanced_query(query, nullptr);
    ASSERT_EQ(result.outcome, Outcome::saved) << result.status.to_string();
    const TextRows rows = read_export(query.target, "");
    // 11 is the header plus the 10 rows of 1_1: the left joins keep every row of the first table
    // even where the others have run out.
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"a1", "b1", "c1"}));
    EXPECT_EQ(rows[5], (std::vector<std::string>{"a5", "b5", "c5"}));
    // The third table is paired through the second, which ends at row 5.
    EXPECT_EQ(rows[6], (std::vector<std::string>{"a6", "", ""}));
    EXPECT_EQ(rows[10], (std::vector<std::string>{"a10", "", ""}));
}

TEST_F(AdvancedOperations, QueryWithTwoConditionRowsAndANameListedTwice) {
    make("1_1", numbered(10, "a"));
    make("2_1", numbered(10, "b"));
    QueryRequest query{{"1_1.F1", "2_1.F2"},
                       {"1_1", "2_1", "1_1"},
                       {{{"", "1_1", "F1", ">", "3"}, {"并且", "2_1", "F2", "In", "('b4', 'b6', 'b9')"}}, false},
                       folder.file("结果.xls")};
    const OperationResult result = advanced_query(query, nullptr);
    ASSERT_EQ(result.outcome, Outcome::saved) << result.status.to_string();
    // 1_1 is joined once although the table list names it twice. The select list lower-cases the
    // columns, while the condition keeps them as entered, and 并且 becomes "and".
    EXPECT_EQ(result.statement,
              "select [1_1].f1,[2_1].f2 into 高级查询 from (1_1  left join 2_1 on [1_1].access_临时id = "
              "[2_1].access_临时id) where (  [1_1].F1 > 3 and [2_1].F2 In ('b4', 'b6', 'b9') )");
    // An .xls export is read by sheet name, which is the result table the statement selects into.
    const TextRows rows = read_export(query.target, "高级查询");
    // F1 > 3 leaves rows 4 to 10. Positional pairing gives row n the value bn, so the In list
    // keeps 4, 6 and 9.
    EXPECT_EQ(column(rows, 0), (std::vector<std::string>{"4", "6", "9"}));
}

TEST_F(AdvancedOperations, ASecondQueryReplacesTheFirstResult) {
    make("1_1", numbered(10, "a"));
    QueryRequest query{{"1_1.F1"}, {"1_1"}, {{{"", "1_1", "F1", "<=", "3"}}, false}, folder.file("一.txt")};
    ASSERT_EQ(advanced_query(query, nullptr).outcome, Outcome::saved);
    query.conditions.rows[0] = {"", "1_1", "F1", "Between", "8 and 9"};
    query.target = folder.file("二.txt");
    ASSERT_EQ(advanced_query(query, nullptr).outcome, Outcome::saved);
    // The first export still holds 1, 2 and 3, and the second holds only 8 and 9 (Between is
    // inclusive). The second result replaced the first rather than adding to it.
    EXPECT_EQ(column(read_export(folder.file("一.txt"), ""), 0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(column(read_export(folder.file("二.txt"), ""), 0), (std::vector<std::string>{"8", "9"}));
}

TEST_F(AdvancedOperations, RefusalsSaveNothingAndSaySo) {
    make("1_1", numbered(3, "a"));
    struct Case {
        const char* what;
        QueryRequest query;
        Outcome outcome;
    } cases[] = {
        {"no table loaded", {{"1_1.F1"}, {}, {{}, true}, folder.file("a.csv")}, Outcome::no_tables},
        {"condition row without a value",
         {{"1_1.F1"}, {"1_1"}, {{{"", "1_1", "F1", ">", ""}}, false}, folder.file("b.csv")},
         Outcome::refused},
        {"grid untouched, box unticked",
         {{"1_1.F1"}, {"1_1"}, {std::vector<ConditionRow>(1), false}, folder.file("c.csv")},
         Outcome::refused},
        {"no result column", {{}, {"1_1"}, {{}, true}, folder.file("d.csv")}, Outcome::refused},
        {"typo in a typed condition",
         {{"1_1.F1"}, {"1_1"}, {{{"", "", "", "我要自己输入条件", "[1_1].F1 => 2"}}, false}, folder.file("e.csv")},
         Outcome::refused},
        {"a kind the save step does not write", {{"1_1.F1"}, {"1_1"}, {{}, true}, folder.file("f.doc")},
         Outcome::not_handled},
    };
    for (const Case& c : cases) {
        const OperationResult result = advanced_query(c.query, nullptr);
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        // Only a refusal must carry a message; no_tables and not_handled are checked by outcome
        // alone.
        if (c.outcome == Outcome::refused) {
            EXPECT_FALSE(result.status.message().empty()) << c.what;
        }
        // No case may leave a file at its target, including not_handled, whose file kind is not
        // written.
        EXPECT_FALSE(std::filesystem::exists(c.query.target)) << c.what;
    }
    // A refused query after a good one does not export the older result.
    QueryRequest good{{"1_1.F1"}, {"1_1"}, {{}, true}, folder.file("good.csv")};
    ASSERT_EQ(advanced_query(good, nullptr).outcome, Outcome::saved);
    // The value gives two text literals in a row, so the condition cannot be read. The result of
    // the earlier good query must not be exported in its place.
    QueryRequest bad{{"1_1.F1"}, {"1_1"}, {{{"", "1_1", "F1", "=", "'x' 'y'"}}, false}, folder.file("bad.csv")};
    EXPECT_EQ(advanced_query(bad, nullptr).outcome, Outcome::refused);
    EXPECT_FALSE(std::filesystem::exists(bad.target));
}

// What the pages ask before the save dialog: the refusals that need no target, found by reading
// the statement without running it, with what to change in the condition grid when its rows
// show it; and no refusal where the statement would run.
TEST_F(AdvancedOperations, RefusalsBeforeTheTargetSayWhatToChangeAndChangeNothing) {
    make("1_1", numbered(3, "a"));
    struct Case {
        const char* what;
        Conditions conditions;
        const char* advice;  // "": the engine's reason alone
    } cases[] = {
        {"grid untouched, box unticked", {std::vector<ConditionRow>(1), false}, "请设置条件，或勾选“跳过此步”"},
        {"row 2 without an operator", {{{"", "1_1", "F1", ">", "0"}, {"并且", "1_1", "F2", "", "北京"}}, false},
         "第 2 行还没有选择运算符"},
        {"a text value without quotes", {{{"", "1_1", "F2", "=", "北京"}}, false},
         "北京 不是列名：文本值请加单引号，如 '北京'"},
        {"a text value without quotes in a list", {{{"", "1_1", "F2", "In", "('a1', 上海)"}}, false},
         "上海 不是列名：文本值请加单引号，如 '上海'"},
        {"a column of no table, picked", {{{"", "1_1", "F9", "=", "'a1'"}}, false}, ""},
        {"typo in a typed condition", {{{"", "", "", "我要自己输入条件", "[1_1].F1 => 2"}}, false}, ""},
    };
    for (const Case& c : cases) {
        // The target is left empty: each of these refusals is found before a file is chosen.
        const std::optional<OperationResult> refusal =
            refusal_before_target(QueryRequest{{"1_1.F1"}, {"1_1"}, c.conditions, {}});
        ASSERT_TRUE(refusal) << c.what;
        EXPECT_EQ(refusal->outcome, Outcome::refused) << c.what;
        // An empty advice means the status holds the engine's reason alone, with nothing to point
        // to in the grid.
        EXPECT_EQ(refusal->advice, c.advice) << c.what << ": " << refusal->status.to_string();
        EXPECT_FALSE(refusal->status.message().empty()) << c.what;
    }
    // With no tables, the outcome is no_tables. With no result column, no assignment or no table
    // to delete from, the outcome is refused, even with the skip box ticked.
    EXPECT_EQ(refusal_before_target(QueryRequest{{"1_1.F1"}, {}, {{}, true}, {}})->outcome, Outcome::no_tables);
    EXPECT_EQ(refusal_before_target(QueryRequest{{}, {"1_1"}, {{}, true}, {}})->outcome, Outcome::refused);
    EXPECT_EQ(refusal_before_target(UpdateRequest{{}, {"1_1"}, {{}, true}, {}})->outcome, Outcome::refused);
    EXPECT_EQ(refusal_before_target(DeleteRequest{"", {"1_1"}, {{}, true}, {}})->outcome, Outcome::refused);

    // Statements the engine reads: an operator typed with its value, a skipped half-filled grid.
    const Conditions typed_operator{{{"", "1_1", "F1", "", "> 1"}}, false};
    const Conditions skipped{{{"", "1_1", "F1", ">", ""}}, true};
    // With the operator typed into the value cell, the condition reads "[1_1].F1  > 1", which the
    // engine accepts. The ticked skip box drops the half-filled row, so neither is refused.
    EXPECT_FALSE(refusal_before_target(QueryRequest{{"1_1.F1"}, {"1_1"}, typed_operator, {}}));
    EXPECT_FALSE(refusal_before_target(
        UpdateRequest{{{"1_1", "[1_1].F2", "=", "'x'"}}, {"1_1"}, typed_operator, {}}));
    EXPECT_FALSE(refusal_before_target(DeleteRequest{"1_1", {"1_1"}, skipped, {}}));
    // Read, never run: no result table, no row numbers added.
    EXPECT_TRUE(loaded_table_columns(kQueryTable).empty());
    EXPECT_EQ(loaded_table_columns("1_1"), (std::vector<std::string>{"F1", "F2"}));
}

TEST_F(AdvancedOperations, UpdateKeepsTheLastValueOfSeveralMatches) {
    make("1_1", {"1, 'a', 'k'", "2, 'b', 'k'", "3, 'c', 'z'"}, "F1 long, F2 varchar, F3 varchar");
    make("2_1", {"7, 'first', 'K'", "8, 'second', 'k'", "9, 'third', 'q'"}, "F1 long, F3 varchar, F4 varchar");
    // Row 1 carries its table cell and later rows carry the "," link. Together they read
    // "[1_1].F1=100,[1_1].F2=[2_1].F3".
    UpdateRequest update{{{"1_1", "[1_1].F1", "=", "100"}, {",", "[1_1].F2", "=", "[2_1].F3"}},
                         {"1_1", "2_1"},
                         {{{"", "1_1", "F3", "=", "[2_1]![F4]"}}, false},
                         folder.file("更新.xls")};
    const OperationResult result = advanced_update(update, nullptr);
    ASSERT_EQ(result.outcome, Outcome::saved) << result.status.to_string();
    const TextRows rows = read_export(update.target, "1_1");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"F1", "F2", "F3", "access_临时id"}));
    // The 'k' of 1_1 meets both 'K' and 'k' in 2_1's F4. By the expected values the comparison
    // ignores case, and the later row's F3, "second", is what stays. Row 3's 'z' meets nothing and
    // keeps 3 and "c".
    EXPECT_EQ(column(rows, 1), (std::vector<std::string>{"second", "second", "c"}));
    EXPECT_EQ(column(rows, 0), (std::vector<std::string>{"100", "100", "3"}));
    // The row numbers added before the update stay in the exported table as its last column.
    EXPECT_EQ(column(rows, 3), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(AdvancedOperations, UpdateEveryRowWithTheSkipBoxToAWorkbook) {
    make("1_1", numbered(4, "a"));
    // The ticked skip box drops the half-filled condition row, so every row is updated. The .xlsx
    // file is read back by its sheet name 1_1.
    UpdateRequest update{{{"1_1", "[1_1].F1", "=", "0"}}, {"1_1"}, {{{"", "x", "y", ">", ""}}, true},
                         folder.file("全部.xlsx")};
    ASSERT_EQ(advanced_update(update, nullptr).outcome, Outcome::saved);
    EXPECT_EQ(column(read_export(update.target, "1_1"), 0), (std::vector<std::string>(4, "0")));
}

TEST_F(AdvancedOperations, UpdateRefusedOrNotWrittenChangesNothing) {
    make("1_1", numbered(2, "a"));
    UpdateRequest update{{{"1_1", "[1_1].F1", "=", "0"}}, {"1_1"}, {{}, true}, folder.file("x.doc")};
    EXPECT_EQ(advanced_update(update, nullptr).outcome, Outcome::not_handled);
    update.target = folder.file("x.csv");
    // With row 1's table cell cleared, the "=" is dropped and the assignment reads "[1_1].F10",
    // which is refused.
    update.assignments[0][0] = "";
    EXPECT_EQ(advanced_update(update, nullptr).outcome, Outcome::refused);
    // After both attempts, the work table still holds 1 and 2: neither the unwritten kind nor the
    // refusal left a change.
    EXPECT_EQ(column(folder.table_rows("1_1"), 0), (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE(std::filesystem::exists(update.target));
}

TEST_F(AdvancedOperations, DeleteThroughASecondTableWhateverTheRowPositions) {
    make("1_1", numbered(5, "a"));
    make("2_1", {"9, 'x'", "4, 'y'", "2, 'z'"});
    DeleteRequest remove{"1_1", {"1_1", "2_1"}, {{{"", "1_1", "F1", "=", "[2_1]![F1]"}}, false},
                         folder.file("剩下.mdb")};
    const OperationResult result = advanced_delete(remove, nullptr);
    ASSERT_EQ(result.outcome, Outcome::saved) << result.status.to_string();
    const TextRows rows = read_export(remove.target, "1_1");
    // 2_1's F1 values 9, 4 and 2 sit at other positions, yet 2 and 4 are deleted by value. The 9
    // matches nothing.
    EXPECT_EQ(column(rows, 0), (std::vector<std::string>{"1", "3", "5"}));
}

TEST_F(AdvancedOperations, DeleteIsNullWithAnEmptyValueToDbase) {
    make("1_1", {"1, 'a'", "null, 'b'", "3, 'c'", "null, 'd'"});
    // Is Null takes no value. Rows 2 and 4 hold Null in F1 and are removed.
    DeleteRequest remove{"1_1", {"1_1"}, {{{"", "1_1", "F1", "Is Null", ""}}, false}, folder.file("非空.dbf")};
    ASSERT_EQ(advanced_delete(remove, nullptr).outcome, Outcome::saved);
    const TextRows rows = read_export(remove.target, "");
    EXPECT_EQ(column(rows, 1), (std::vector<std::string>{"a", "c"}));
}

TEST_F(AdvancedOperations, DeleteEveryRowLeavesTheHeaders) {
    make("1_1", numbered(3, "a"));
    DeleteRequest remove{"1_1", {"1_1"}, {{}, true}, folder.file("空.csv")};
    ASSERT_EQ(advanced_delete(remove, nullptr).outcome, Outcome::saved);
    const TextRows rows = read_export(remove.target, "");
    // Only the header row is left, with the row-number column appended after F1 and F2.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"F1", "F2", "access_临时id"}));
}

TEST_F(AdvancedOperations, TypeChangesGoColumnByColumn) {
    make("1_1", {"'1', 'a', '2'", "'2', 'b', '3'"}, "F1 varchar, F2 varchar, [unit price] varchar");
    // One Status comes back per requested column, in request order. A failing column does not stop
    // the ones after it: F2 stays Text while "unit price" still becomes Double.
    const std::vector<Status> changed = change_column_types(
        "1_1", {{"F1", "长整型数字"}, {"F2", "长整型数字"}, {"unit price", "双精度型数字"}}, nullptr);
    ASSERT_EQ(changed.size(), 3u);
    EXPECT_TRUE(changed[0].is_ok()) << changed[0].to_string();
    EXPECT_FALSE(changed[1].is_ok());  // letters do not become numbers
    EXPECT_TRUE(changed[2].is_ok()) << changed[2].to_string();
    std::vector<Field> fields;
    ASSERT_TRUE(loaded_table_fields("1_1", fields).is_ok());
    EXPECT_EQ(fields[0].type, FieldType::Long);
    EXPECT_EQ(fields[1].type, FieldType::Text);
    EXPECT_EQ(fields[2].type, FieldType::Double);
}

}  // namespace
}  // namespace tabulon::advanced
