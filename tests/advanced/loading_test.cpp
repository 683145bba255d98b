// Loading files of every kind under temporary names: all of them land in the one work database
// of the advanced pages, so a query can take in a workbook of either kind beside text files.

#include <gtest/gtest.h>

#include "advanced/loading.h"
#include "advanced/operations.h"
#include "advanced/support/work_folder.h"

namespace tabulon::advanced {
namespace {

using advanced_test::TextRows;
using advanced_test::WorkFolder;

const std::vector<std::string> kRows = {"'张三', 3", "'李四', 5"};

TEST(LoadTable, EveryKindIntoTheOneWorkDatabase) {
    struct Case {
        const char* file;
        const char* sheet;
        bool header;
        const char* count;
        const char* delimiter;
        TextRows expected;
    } cases[] = {
        {"甲.xls", "数据", true, "", "", {{"姓名", "数量"}, {"张三", "3"}, {"李四", "5"}}},
        {"乙.xlsx", "数据", false, "", "", {{"F1", "F2"}, {"姓名", "数量"}, {"张三", "3"}, {"李四", "5"}}},
        {"丙.mdb", "数据", false, "", "", {{"姓名", "数量"}, {"张三", "3"}, {"李四", "5"}}},
        {"丁.dbf", "", false, "", "", {{"姓名", "数量"}, {"张三", "3"}, {"李四", "5"}}},
        {"源.csv", "", false, "2", "", {{"F1", "F2"}, {"姓名", "数量"}, {"张三", "3"}, {"李四", "5"}}},
        {"己.txt", "", false, "2", ",", {{"F1", "F2"}, {"姓名", "数量"}, {"张三", "3"}, {"李四", "5"}}},
        // The header box under a text file's column count: its first line names the columns.
        {"庚.csv", "", true, "2", "", {{"姓名", "数量"}, {"张三", "3"}, {"李四", "5"}}},
        {"辛.txt", "", true, "2", ",", {{"姓名", "数量"}, {"张三", "3"}, {"李四", "5"}}},
    };
    WorkFolder folder;
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        std::string error;
        paths.push_back(folder.write_source(c.file, "姓名 varchar(10), 数量 long", kRows, error));
        ASSERT_FALSE(paths.back().empty()) << c.file << ": " << error;
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string name = std::to_string(i + 1) + "_1";
        const LoadResult loaded = load_table({paths[i], name, c.sheet, c.header, c.count, c.delimiter}, nullptr);
        ASSERT_TRUE(loaded.import.is_ok()) << c.file << ": " << loaded.import.to_string();
        EXPECT_EQ(folder.table_rows(name), c.expected) << c.file;
        names.push_back(name);
    }
    // Every loaded table takes part in one query, the 2007 workbook's among them.
    QueryRequest query{{"1_1.姓名", "2_1.F1", "6_1.F2"}, names, {{}, true}, folder.file("合.csv")};
    const OperationResult result = advanced_query(query, nullptr);
    ASSERT_EQ(result.outcome, OperationResult::Outcome::saved) << result.status.to_string();
    TextRows rows;
    std::string error;
    ASSERT_TRUE(advanced_test::read_back(query.target, "", rows, error)) << error;
    EXPECT_EQ(rows, (TextRows{{"姓名", "F1", "F2"}, {"张三", "姓名", "数量"}, {"李四", "张三", "3"}}));
}

TEST(LoadTable, StopsAndFailuresAreTold) {
    WorkFolder folder;
    std::string error;
    const std::string txt = folder.write_source("多列.txt", "a long, b long", {"1, 2"}, error);
    ASSERT_FALSE(txt.empty()) << error;
    EXPECT_EQ(load_table({txt, "1_1", "", false, "2", ""}, nullptr).stopped, LoadResult::Stop::no_delimiter);
    EXPECT_EQ(load_table({folder.file("x.doc"), "1_1", "", false, "1", ""}, nullptr).stopped,
              LoadResult::Stop::not_a_source);
    const std::string xls = folder.write_source("表.xls", "a long", {"1"}, error);
    ASSERT_FALSE(xls.empty()) << error;
    EXPECT_FALSE(load_table({xls, "1_1", "没有这页", false, "", ""}, nullptr).import.is_ok());
    EXPECT_TRUE(loaded_table_columns("1_1").empty());
}

}  // namespace
}  // namespace tabulon::advanced
