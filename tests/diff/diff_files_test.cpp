// Change reports between two versions written as csv files by the tests: every kind of
// difference, repeated keys, keys of two columns, each option, empty and identical versions, and
// the refusals that leave no report behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/untouched_sources.h"
#include "diff/support/diff_scenario.h"

namespace tabulon::diff {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kHeader{"变化", "工号", "列", "原值", "新值"};

// One table-driven case: the csv bytes of both versions, the key columns, the options, the counts
// as counts_line() spells them, and the report rows after the header. Each row is the change word,
// one cell per key column, then column, old value and new value; added and removed rows leave the
// last three empty.
struct ReportCase {
    const char* name;
    const char* old_csv;
    const char* new_csv;
    std::vector<std::string> keys;
    DiffOptions options;
    const char* counts;
    CsvRows lines;  // after the header
};

class DiffReport : public DiffScenario {
protected:
    // Each call writes its versions over the same old.csv and new.csv and reports to the same
    // 报告.csv, so the cases of one test run one after another in a single folder.
    void expect_case(const ReportCase& c) {
        SCOPED_TRACE(c.name);
        put("old.csv", c.old_csv);
        put("new.csv", c.new_csv);
        DiffFilesJob job = csv_job(c.keys, "报告.csv");
        job.options = c.options;
        const Status st = run(job);
        ASSERT_TRUE(st.is_ok()) << st.to_string();
        EXPECT_EQ(counts_line(), c.counts);
        CsvRows rows = read_csv_report(job.target);
        ASSERT_FALSE(rows.empty());
        // The header grows with the key columns, so keys 地区 and 编号 give 变化,地区,编号,列,原值,新值.
        std::vector<std::string> header{"变化"};
        header.insert(header.end(), c.keys.begin(), c.keys.end());
        for (const char* f : {"列", "原值", "新值"}) header.push_back(f);
        EXPECT_EQ(rows.front(), header);
        rows.erase(rows.begin());
        EXPECT_EQ(rows, c.lines);
        // The counts agree with the report's lines.
        int64_t cells = 0;
        // changed_cells holds one count per compared column; a record with two changed cells is
        // one change but two lines.
        for (int64_t n : counts_.changed_cells) cells += n;
        // Added and removed records take one line each and repeated keys take none. In the first
        // case that is 1 + 1 + 1 cell = 3 lines, and in the repeated-keys case 0 + 0 + 1 = 1 line
        // although repeated is 6.
        EXPECT_EQ(int64_t(rows.size()), counts_.added + counts_.removed + cells);
        // The next case writes its own versions over these.
        testing_support::check_sources_now();
    }
};

// Repeated counts every row, in either version, whose key repeats in either version. In the fourth
// case key 1 gives 2 old rows + 1 new row and key 2 gives 1 + 2, so 6; in the fifth case 1 old row
// + 2 new rows give 3.
TEST_F(DiffReport, EachKindOfDifferenceAndRepeatedKeys) {
    const ReportCase cases[] = {
        {"added, removed, changed, unchanged",
         "工号,姓名,部门\r\n001,张三,财务\r\n002,李四,销售\r\n003,王五,人事\r\n",
         "工号,姓名,部门\r\n001,张三,财务部\r\n003,王五,人事\r\n004,赵六,销售\r\n",
         {"工号"}, {}, "新增 1，删除 1，修改 1，未变 1，重复键 0",
         {{"删除", "002", "", "", ""}, {"修改", "001", "部门", "财务", "财务部"}, {"新增", "004", "", "", ""}}},
        {"one changed line per changed cell, in column order; keys keep their zeros",
         "工号,姓名,部门\r\n007,张三,财务\r\n",
         "工号,部门,姓名\r\n007,销售,张叁\r\n",
         {"工号"}, {}, "新增 0，删除 0，修改 1，未变 0，重复键 0",
         {{"修改", "007", "姓名", "张三", "张叁"}, {"修改", "007", "部门", "财务", "销售"}}},
        {"a value that became empty, and one that was empty",
         "工号,姓名,部门\r\n1,张三,\r\n2,李四,销售\r\n",
         "工号,姓名,部门\r\n1,张三,财务\r\n2,李四,\r\n",
         {"工号"}, {}, "新增 0，删除 0，修改 2，未变 0，重复键 0",
         {{"修改", "1", "部门", "", "财务"}, {"修改", "2", "部门", "销售", ""}}},
        {"keys repeated in either version are listed apart, never paired",
         "工号,姓名\r\n1,甲\r\n1,乙\r\n2,丙\r\n3,丁\r\n",
         "工号,姓名\r\n1,甲\r\n2,丙\r\n2,戊\r\n3,己\r\n",
         {"工号"}, {}, "新增 0，删除 0，修改 1，未变 0，重复键 6",
         {{"修改", "3", "姓名", "丁", "己"}}},
        {"a key repeated only in the new version",
         "工号,姓名\r\n1,甲\r\n",
         "工号,姓名\r\n1,甲\r\n1,甲\r\n",
         {"工号"}, {}, "新增 0，删除 0，修改 0，未变 0，重复键 3", {}},
        {"identical versions",
         "工号,姓名\r\n1,甲\r\n2,乙\r\n",
         "工号,姓名\r\n1,甲\r\n2,乙\r\n",
         {"工号"}, {}, "新增 0，删除 0，修改 0，未变 2，重复键 0", {}},
        {"an empty old version",
         "工号,姓名\r\n",
         "工号,姓名\r\n1,甲\r\n",
         {"工号"}, {}, "新增 1，删除 0，修改 0，未变 0，重复键 0", {{"新增", "1", "", "", ""}}},
        {"an empty new version",
         "工号,姓名\r\n1,甲\r\n",
         "工号,姓名\r\n",
         {"工号"}, {}, "新增 0，删除 1，修改 0，未变 0，重复键 0", {{"删除", "1", "", "", ""}}},
        {"numbers in any plain spelling are the same, identifiers with zeros are not",
         "工号,数量,编码\r\n1,10,001\r\n2,0.5,7\r\n",
         "工号,数量,编码\r\n1,1E1,1\r\n2,.5,7\r\n",
         {"工号"}, {}, "新增 0，删除 0，修改 2，未变 0，重复键 0",
         {{"修改", "1", "编码", "001", "1"}, {"修改", "2", "数量", "0.5", ".5"}}},
        {"keys match in any letter case, 001 and 1 are different keys",
         "工号,姓名\r\nab1,甲\r\n001,乙\r\n",
         "工号,姓名\r\nAB1,甲\r\n1,乙\r\n",
         {"工号"}, {}, "新增 1，删除 1，修改 0，未变 1，重复键 0",
         {{"删除", "001", "", "", ""}, {"新增", "1", "", "", ""}}},
    };
    for (const ReportCase& c : cases) expect_case(c);
}

// In the second case ab,c and a,bc would read the same if the parts were joined, so they must stay
// one removed and one added record. In the third case old 北京,1 and two new 北京,1 rows are 3
// repeated rows, and 北京,2 is removed.
TEST_F(DiffReport, KeysOfTwoColumns) {
    const ReportCase cases[] = {
        {"records pair on both columns",
         "地区,编号,金额\r\n北京,1,10\r\n上海,1,20\r\n",
         "地区,编号,金额\r\n北京,1,10\r\n上海,1,25\r\n上海,2,5\r\n",
         {"地区", "编号"}, {}, "新增 1，删除 0，修改 1，未变 1，重复键 0",
         {{"修改", "上海", "1", "金额", "20", "25"}, {"新增", "上海", "2", "", "", ""}}},
        {"the parts of a key never run into each other",
         "地区,编号,金额\r\nab,c,1\r\n",
         "地区,编号,金额\r\na,bc,1\r\n",
         {"地区", "编号"}, {}, "新增 1，删除 1，修改 0，未变 0，重复键 0",
         {{"删除", "ab", "c", "", "", ""}, {"新增", "a", "bc", "", "", ""}}},
        {"a repeat needs both columns equal",
         "地区,编号,金额\r\n北京,1,10\r\n北京,2,10\r\n",
         "地区,编号,金额\r\n北京,1,10\r\n北京,1,11\r\n",
         {"地区", "编号"}, {}, "新增 0，删除 1，修改 0，未变 0，重复键 3",
         {{"删除", "北京", "2", "", "", ""}}},
    };
    for (const ReportCase& c : cases) expect_case(c);
}

TEST_F(DiffReport, EveryOptionOnAndOff) {
    // DiffOptions is filled positionally; each variable's name tells which one of its three flags
    // is set.
    const DiffOptions off{}, trim{true, false, false}, width{false, true, false}, nocase{false, false, true};
    // Each row differs in one way only: row 1 by blanks around the name, row 2 by full-width
    // letters, row 3 by letter case. So each option turns its own row unchanged and leaves the
    // other two changed.
    const char* old_csv = "工号,姓名\r\n1, 张三 \r\n2,ＡＢ\r\n3,abc\r\n";
    const char* new_csv = "工号,姓名\r\n1,张三\r\n2,AB\r\n3,ABC\r\n";
    const ReportCase cases[] = {
        {"all off", old_csv, new_csv, {"工号"}, off, "新增 0，删除 0，修改 3，未变 0，重复键 0",
         {{"修改", "1", "姓名", " 张三 ", "张三"}, {"修改", "2", "姓名", "ＡＢ", "AB"},
          {"修改", "3", "姓名", "abc", "ABC"}}},
        {"trim", old_csv, new_csv, {"工号"}, trim, "新增 0，删除 0，修改 2，未变 1，重复键 0",
         {{"修改", "2", "姓名", "ＡＢ", "AB"}, {"修改", "3", "姓名", "abc", "ABC"}}},
        {"width", old_csv, new_csv, {"工号"}, width, "新增 0，删除 0，修改 2，未变 1，重复键 0",
         {{"修改", "1", "姓名", " 张三 ", "张三"}, {"修改", "3", "姓名", "abc", "ABC"}}},
        {"ignore case", old_csv, new_csv, {"工号"}, nocase, "新增 0，删除 0，修改 2，未变 1，重复键 0",
         {{"修改", "1", "姓名", " 张三 ", "张三"}, {"修改", "2", "姓名", "ＡＢ", "AB"}}},
    };
    for (const ReportCase& c : cases) expect_case(c);

    // Keys pair in any letter case whatever the options are. Width alone therefore pairs Ａ２ with
    // a2 once it is narrowed to A2, while trim alone pairs only " 1 " with 1.
    const char* old_keys = "工号,姓名\r\n 1 ,甲\r\nＡ２,乙\r\n";
    const char* new_keys = "工号,姓名\r\n1,甲\r\na2,乙\r\n";
    const ReportCase key_cases[] = {
        {"keys as they are", old_keys, new_keys, {"工号"}, off, "新增 2，删除 2，修改 0，未变 0，重复键 0",
         {{"删除", " 1 ", "", "", ""}, {"删除", "Ａ２", "", "", ""}, {"新增", "1", "", "", ""},
          {"新增", "a2", "", "", ""}}},
        {"trimmed keys", old_keys, new_keys, {"工号"}, trim, "新增 1，删除 1，修改 0，未变 1，重复键 0",
         {{"删除", "Ａ２", "", "", ""}, {"新增", "a2", "", "", ""}}},
        {"narrowed keys, case ignored", old_keys, new_keys, {"工号"}, width,
         "新增 1，删除 1，修改 0，未变 1，重复键 0", {{"删除", " 1 ", "", "", ""}, {"新增", "1", "", "", ""}}},
    };
    for (const ReportCase& c : key_cases) expect_case(c);
}

// 乙 is only in the old version and 丙 only in the new, so 甲 is the one compared column; a against A
// still differs because case is not ignored.
TEST_F(DiffReport, ColumnsOfOneVersionAreNotCompared) {
    put("old.csv", "工号,甲,乙\r\n1,a,b\r\n");
    put("new.csv", "工号,丙,甲\r\n1,c,A\r\n");
    DiffFilesJob job = csv_job({"工号"}, "r.csv");
    ASSERT_TRUE(run(job).is_ok());
    EXPECT_EQ(counts_line(), "新增 0，删除 0，修改 1，未变 0，重复键 0");
    EXPECT_EQ(read_csv_report(job.target).back(), (std::vector<std::string>{"修改", "1", "甲", "a", "A"}));

    job.columns = std::vector<std::string>{"工号"};  // keys alone: nothing left to differ
    fs::remove(job.target);
    ASSERT_TRUE(run(job).is_ok());
    EXPECT_EQ(counts_line(), "新增 0，删除 0，修改 0，未变 1，重复键 0");
}

// The two versions share 工号 but name their second column differently. So a key of 姓名 fails for the
// new version, and a compared column of 名字 fails for the old one.
TEST_F(DiffReport, RefusalsLeaveNoReport) {
    put("old.csv", "工号,姓名\r\n1,甲\r\n");
    put("new.csv", "工号,名字\r\n1,甲\r\n");
    struct Refusal {
        std::vector<std::string> keys;
        std::optional<std::vector<std::string>> columns;
        const char* target;
        const char* reason;
    };
    const Refusal cases[] = {
        {{"编号"}, std::nullopt, "r.csv", "编号"},
        {{"工号", "姓名"}, std::nullopt, "r.xlsx", "姓名 is not in the new version"},
        {{"工号"}, std::vector<std::string>{"名字"}, "r.csv", "名字 is not in the old version"},
        {{"工号"}, std::nullopt, "r.xls", ".xlsx or .csv"},
        {{"工号"}, std::nullopt, "r.txt", ".xlsx or .csv"},
        {{"工号"}, std::nullopt, "old.csv", "would replace its source"},
    };
    for (const Refusal& c : cases) {
        DiffFilesJob job = csv_job(c.keys, c.target);
        job.columns = c.columns;
        const Status st = run(job);
        EXPECT_FALSE(st.is_ok()) << c.reason;
        EXPECT_NE(st.to_string().find(c.reason), std::string::npos) << st.to_string();
        // When the target is old.csv it exists as a source, so only the other targets are checked
        // for absence.
        if (std::string(c.target) != "old.csv") EXPECT_FALSE(fs::exists(job.target)) << c.target;
    }
    // A target of another kind is refused before the sources are read.
    DiffFilesJob job = csv_job({"工号"}, "r.dbf");
    // The old source points at a file that was never written, so an error about reading it would
    // show up first if the sources were read before the target's kind was checked.
    job.old_version.path = file("missing.csv");
    EXPECT_NE(run(job).to_string().find(".xlsx or .csv"), std::string::npos);
}

// Text files read with and without a header row, a .txt split at its delimiter.
TEST_F(DiffReport, TextSourcesWithAndWithoutAHeaderRow) {
    put("old.txt", "工号|姓名\r\n1|甲\r\n2|乙\r\n");
    put("new.txt", "工号|姓名\r\n1|甲\r\n2|丙\r\n");
    DiffFilesJob job = csv_job({"工号"}, "h.csv");
    job.old_version.path = file("old.txt");
    job.new_version.path = file("new.txt");
    job.delimiter = "|";
    ASSERT_TRUE(run(job).is_ok());
    EXPECT_EQ(counts_line(), "新增 0，删除 0，修改 1，未变 1，重复键 0");
    EXPECT_EQ(read_csv_report(job.target).back(), (std::vector<std::string>{"修改", "2", "姓名", "乙", "丙"}));

    // Without it the first line is a record like any other and the columns are F1, F2.
    job.header = false;
    job.keys = {"F1"};
    job.target = file("f.csv");
    ASSERT_TRUE(run(job).is_ok());
    EXPECT_EQ(counts_line(), "新增 0，删除 0，修改 1，未变 2，重复键 0");
    EXPECT_EQ(read_csv_report(job.target).front(), (std::vector<std::string>{"变化", "F1", "列", "原值", "新值"}));
    job.keys = {"工号"};
    // Without a header row 工号 is no longer a column name, and the key is refused with a message
    // naming it.
    EXPECT_NE(run(job).to_string().find("工号"), std::string::npos);
}

TEST_F(DiffReport, ASecondRunReplacesTheReport) {
    put("old.csv", "工号,姓名\r\n1,甲\r\n");
    put("new.csv", "工号,姓名\r\n1,乙\r\n");
    DiffFilesJob job = csv_job({"工号"}, "r.csv");
    ASSERT_TRUE(run(job).is_ok());
    testing_support::check_sources_now();
    put("new.csv", "工号,姓名\r\n1,甲\r\n");
    ASSERT_TRUE(run(job).is_ok());
    EXPECT_EQ(counts_line(), "新增 0，删除 0，修改 0，未变 1，重复键 0");
    // One row, the header, shows that the second run replaced the earlier report instead of adding
    // to it.
    EXPECT_EQ(read_csv_report(job.target).size(), 1u);
}

}  // namespace
}  // namespace tabulon::diff
