// The statements of the advanced pages as text: the positional join, the select list, the
// condition text with its link words, the assignments, and the statements they go into; and the
// row numbers they rely on, run on a work database.

#include <gtest/gtest.h>

#include "advanced/conditions.h"
#include "advanced/statements.h"
#include "advanced/support/work_folder.h"
#include "advanced/table_names.h"
#include "advanced/type_names.h"

namespace tabulon::advanced {
namespace {

TEST(TemporaryTableName, FilePositionThenSheetPosition) {
    struct Case {
        FileKind kind;
        int file, sheet;
        std::optional<std::string> name;
    } cases[] = {
        {FileKind::xls, 0, 1, "1_2"},   {FileKind::csv, 1, -1, "2_1"}, {FileKind::xls, 2, 0, "3_1"},
        {FileKind::xlsx, 3, 4, "4_5"},  {FileKind::mdb, 9, 0, "10_1"}, {FileKind::txt, 0, 3, "1_1"},
        {FileKind::dbf, 4, -1, "5_1"},  {FileKind::other, 0, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(temporary_table_name(c.kind, c.file, c.sheet), c.name) << extension_of(c.kind) << c.file;
}

TEST(UniqueTableNames, EachNameOnceInOrderOfFirstAppearance) {
    EXPECT_EQ(unique_table_names({"2_1", "1_1", "2_1", "3_1", "1_1"}),
              (std::vector<std::string>{"2_1", "1_1", "3_1"}));
    EXPECT_TRUE(unique_table_names({}).empty());
}

TEST(PositionalJoin, EachTableJoinedToTheOneBeforeIt) {
    EXPECT_EQ(positional_join({"1_1"}), "1_1");
    EXPECT_EQ(positional_join({"1_1", "2_1"}),
              "(1_1  left join 2_1 on [1_1].access_临时id = [2_1].access_临时id)");
    EXPECT_EQ(positional_join({"1_1", "2_1", "3_1"}),
              "((1_1  left join 2_1 on [1_1].access_临时id = [2_1].access_临时id)"
              " left join 3_1 on [2_1].access_临时id = [3_1].access_临时id)");
}

TEST(SelectList, SplitAtTheLastDotWithTheColumnLowerCased) {
    EXPECT_EQ(select_list({"1_1.Qty", "2_1.金额"}), "[1_1].qty,[2_1].金额");
    EXPECT_EQ(select_list({"a.b.F1"}), "[a.b].f1");
    // A column name with a blank or punctuation is bracketed so the statement still reads.
    EXPECT_EQ(select_list({"1_1.Unit Price", "1_1.单价(元)"}), "[1_1].[unit price],[1_1].[单价(元)]");
}

TEST(LinkWord, OrAndOrOneBlank) {
    EXPECT_EQ(link_word("或者"), "or");
    EXPECT_EQ(link_word("并且"), "and");
    EXPECT_EQ(link_word(""), " ");
    EXPECT_EQ(link_word("and"), " ");
}

TEST(ConditionText, RowsJoinedWithOneBlankBetweenOperatorAndValue) {
    EXPECT_EQ(condition_text({{"", "1_1", "F1", ">", "288"}, {"并且", "2_1", "F2", "=", "[1_1]![F3]"}}),
              "  [1_1].F1 > 288 and [2_1].F2 = [1_1]![F3] ");
    EXPECT_EQ(condition_text({{"", "1_1", "F2", "Between", "50 and 100"}}), "  [1_1].F2 Between 50 and 100 ");
    EXPECT_EQ(condition_text({{"", "1_1", "F1", "Is Null", ""}}), "  [1_1].F1 Is Null  ");
    // A typed condition ignores the table and column cells.
    EXPECT_EQ(condition_text({{"", "9_9", "X", "我要自己输入条件", "[1_1].F1=[2_1].F1"},
                              {"或者", "1_1", "F1", "like", "'a*'"}}),
              "  [1_1].F1=[2_1].F1 or [1_1].F1 like 'a*' ");
    // A second row without a link word runs on with a blank: the engine refuses the statement.
    EXPECT_EQ(condition_text({{"", "1_1", "F1", "=", "1"}, {"", "1_1", "F2", "=", "2"}}),
              "  [1_1].F1 = 1   [1_1].F2 = 2 ");
    EXPECT_EQ(condition_text({{"", "1_1", "单 价", ">", "3"}}), "  [1_1].[单 价] > 3 ");
}

TEST(OperatorHint, FourteenExactOperatorsAndNothingForOthers) {
    const char* operators[] = {">", "<", "=", "<>", ">=", "<=", "like", "not like", "Is Null",
                               "Is Not Null", "In", "not in", "Between", "我要自己输入条件"};
    for (const char* op : operators) EXPECT_FALSE(operator_hint(op).empty()) << op;
    EXPECT_EQ(operator_hint("Between"),
              "Between 表示在某个范围之内的值 使用举例（输入时，不必包含Between符号） 1.Between 50 and 100 "
              "返回介于50到100之间的数值（含本数）");
    EXPECT_EQ(operator_hint("Is Null"), "Is Null 表示没有值，此时不需要输入任何字符");
    EXPECT_EQ(operator_hint("between"), "");
    EXPECT_EQ(operator_hint("!="), "");
}

TEST(Statements, QueryUpdateDeleteWithAndWithoutConditions) {
    EXPECT_EQ(query_statement("[1_1].f1", "1_1", " [1_1].F1 > 2 ", false),
              "select [1_1].f1 into 高级查询 from 1_1 where ( [1_1].F1 > 2 )");
    EXPECT_EQ(query_statement("[1_1].f1", "1_1", "ignored", true), "select [1_1].f1 into 高级查询 from 1_1");
    EXPECT_EQ(update_statement({"1_1", "2_1"}, "[1_1].F1=0", " x ", false),
              "update 1_1,2_1 set [1_1].F1=0 where ( x )");
    EXPECT_EQ(update_statement({"1_1"}, "[1_1].F1=0", " x ", true), "update 1_1 set [1_1].F1=0");
    EXPECT_EQ(delete_statement("1_1", {"1_1", "2_1"}, " x ", false), "delete 1_1.* from 1_1,2_1 where ( x )");
    EXPECT_EQ(delete_statement("1_1", {"1_1"}, " x ", true), "delete 1_1.* from 1_1");
}

TEST(AssignmentText, RowOneWithoutItsTableThenCommaRows) {
    EXPECT_EQ(assignment_text({{"1_1", "[1_1].F1", "=", "100"}, {",", "[1_1].F2", "=", "[2_1].F3"}}),
              "[1_1].F1=100,[1_1].F2=[2_1].F3");
    // The table cell never edited: no "=" in row 1, column and value run together.
    EXPECT_EQ(assignment_text({{"", "[1_1].F1", "", "0"}}), "[1_1].F10");
}

// What every advanced operation does to the loaded tables before its statement, run on a work
// database: the rows are numbered 1, 2, ... in stored order (gaps left by deletions closed), each
// table's numbering gets an index of its own, and the positional join pairs the tables' rows by
// that number. The column's name is shared with the condition texts users type, so it is checked
// as it is.
TEST(RowNumbers, NumberStoredRowsIndexThemAndPairTablesByPosition) {
    advanced_test::WorkFolder folder;
    std::string error;
    ASSERT_TRUE(folder.make_table("1_1", "F1 varchar(5)", {"'a'", "'b'", "'c'"}, error)) << error;
    ASSERT_TRUE(folder.make_table("2_1", "F2 varchar(5)", {"'x'", "'y'", "'z'", "'w'"}, error)) << error;
    ASSERT_TRUE(folder.run({"delete 2_1.* from 2_1 where F2 = 'y'"}, error)) << error;

    const std::vector<std::string> names = {"1_1", "2_1"};
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_TRUE(folder.run({add_row_number_statement(names[i]),
                                row_number_index_statement(int(i) + 1, names[i])},
                               error))
            << error;
    EXPECT_EQ(folder.table_rows("1_1"),
              (advanced_test::TextRows{{"F1", "access_临时id"}, {"a", "1"}, {"b", "2"}, {"c", "3"}}));
    EXPECT_EQ(folder.table_rows("2_1"),
              (advanced_test::TextRows{{"F2", "access_临时id"}, {"x", "1"}, {"z", "2"}, {"w", "3"}}));
    // Each table's index is there under its own number.
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_FALSE(folder.run({row_number_index_statement(int(i) + 1, names[i])}, error));
        EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    }

    const std::string query =
        query_statement(select_list({"1_1.F1", "2_1.F2"}), positional_join(names), "", true);
    ASSERT_TRUE(folder.run({query}, error)) << error;
    EXPECT_EQ(folder.table_rows("高级查询"),
              (advanced_test::TextRows{{"F1", "F2"}, {"a", "x"}, {"b", "z"}, {"c", "w"}}));
}

TEST(ColumnTypes, CaptionsBothWays) {
    struct Case {
        int code;
        const char* caption;
    } codes[] = {{202, "文本"},  {8, "文本"},         {203, "备注"},   {3, "长整型数字"}, {20, "长整型数字"},
                 {2, "整型数字"}, {4, "单精度型数字"}, {5, "双精度型数字"}, {16, "双精度型数字"},
                 {131, "双精度型数字"}, {17, "字节型数字"}, {7, "日期/时间"}, {135, "日期/时间"}, {6, "货币"},
                 {11, "是/否"}, {72, "OLE 对象"}, {128, "OLE 对象"}, {205, "OLE 对象"}};
    for (const Case& c : codes) EXPECT_EQ(type_caption(c.code), c.caption) << c.code;

    EXPECT_EQ(type_ddl_word("文本"), "varchar");
    EXPECT_EQ(type_ddl_word("长整型数字"), "Long");
    EXPECT_EQ(type_ddl_word("整型数字"), "Short");
    EXPECT_EQ(type_ddl_word("日期/时间"), "Time");
    EXPECT_EQ(type_ddl_word("是/否"), "bit");
    EXPECT_EQ(type_ddl_word("OLE 对象"), "Binary");
    EXPECT_EQ(type_ddl_word("随便输入"), "Binary");
    EXPECT_EQ(column_type_statement("1_1", "F1", "Long"), "ALTER TABLE 1_1 ALTER COLUMN F1 Long");
    EXPECT_EQ(column_type_statement("1_1", "unit price", "varchar"),
              "ALTER TABLE 1_1 ALTER COLUMN [unit price] varchar");
}

}  // namespace
}  // namespace tabulon::advanced
