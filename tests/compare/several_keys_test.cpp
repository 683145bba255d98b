// Comparisons on several pairs of key columns, and keys matched after a clean-up: the statements
// as text, what they give on a work database, and the whole road with cleaned keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/scratch_folder.h"
#include "compare/comparison.h"
#include "compare/support/source_files.h"
#include "engine/connection.h"
#include "engine/value_text.h"
#include "exchange/import_table.h"
#include "exchange/table_columns.h"
#include "formats/encoding.h"
#include "workdb/work_database.h"

namespace tabulon::compare {
namespace {

namespace fs = std::filesystem;
using workdb::EngineKind;

// A written text file in UTF-8: the text exports write GB18030.
std::string written_text(const std::string& path) {
    std::string text;
    // A failed decode is reported along with the file's path. The text is returned either way, so
    // the searches that follow it fail and show their own messages.
    EXPECT_TRUE(decode_to_utf8(compare_testing::file_bytes(path), "GB18030", text).is_ok()) << path;
    return text;
}

TEST(SeveralKeys, StatementsJoinEveryPairWithAnd) {
    const std::vector<KeyPair> two = {{"a", "x"}, {"b", "y"}};
    // The third pair has a blank in one name and a ']' in the other. The expected statements show
    // the first name bracketed as [客户 名] and the ']' doubled inside brackets as [c]]d].
    const std::vector<KeyPair> three = {{"a", "x"}, {"b", "y"}, {"客户 名", "c]d"}};
    struct Case { Comparison comparison; std::vector<KeyPair> keys; const char* statement; };
    const Case cases[] = {
        {Comparison::common_rows, two,
         "select 表一.a,表二.x into 表一表二共有数 from 表一,表二 where ([表一]![a]=[表二]![x] and "
         "[表一]![b]=[表二]![y])"},
        {Comparison::one_without_two, two,
         "select 表一.a,表二.x into 表一中不含表二数 from 表一 where ([表一]![a] not in ( select [表二]![x] "
         "from 表二 where ([表一]![a]=[表二]![x] and [表一]![b]=[表二]![y])))"},
        {Comparison::two_without_one, two,
         "select 表一.a,表二.x into 表二中不含表一数 from 表二 where ([表二]![x] not in ( select [表一]![a] "
         "from 表一 where ([表一]![a]=[表二]![x] and [表一]![b]=[表二]![y])))"},
        {Comparison::common_rows, three,
         "select 表一.a,表二.x into 表一表二共有数 from 表一,表二 where ([表一]![a]=[表二]![x] and "
         "[表一]![b]=[表二]![y] and [表一]![客户 名]=[表二]![c]]d])"},
        {Comparison::one_without_two, three,
         "select 表一.a,表二.x into 表一中不含表二数 from 表一 where ([表一]![a] not in ( select [表二]![x] "
         "from 表二 where ([表一]![a]=[表二]![x] and [表一]![b]=[表二]![y] and [表一]![客户 名]=[表二]![c]]d])))"},
    };
    // Every pair becomes one equality, and all of them are joined with "and" inside a single
    // parenthesis. For the "not in" forms, only the first pair's columns form the outer test and
    // the subquery's select.
    for (const Case& c : cases)
        EXPECT_EQ(comparison_statement(c.comparison, "表一.a,表二.x", c.keys), c.statement);
    // One pair reads exactly as the single-key statement.
    for (Comparison c : {Comparison::common_rows, Comparison::one_without_two, Comparison::two_without_one})
        EXPECT_EQ(comparison_statement(c, "表一.F1", {{"F1", "F3"}}), comparison_statement(c, "表一.F1", "F1", "F3"));
    // The first argument picks the table: 1 indexes 表一 and 2 indexes 表二. Names that need it are
    // bracketed in the same way as in the statements.
    EXPECT_EQ(index_statement(1, std::vector<std::string>{"a", "客户 名"}), "create index idx1 on 表一(a,[客户 名])");
    EXPECT_EQ(index_statement(2, std::vector<std::string>{"x", "y", "c]d"}), "create index idx2 on 表二(x,y,[c]]d])");
    EXPECT_EQ(index_statement(1, std::vector<std::string>{"F1"}), index_statement(1, "F1"));
}

// The statements run on a work database whose tables share keys in some pairs only.
class SeveralKeysOnTheEngine : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path path = folder_ / "work.mdb";
        ASSERT_TRUE(engine::create_work_database(path).is_ok());
        ASSERT_TRUE(c_.open_path(path).is_ok());
        // Row 1 matches 10 and 11 on every pair (letter case ignored): two common rows. Rows 2
        // and 3 match 12 and 13 on two pairs of three only; Null keys match nothing.
        for (const char* sql :
             {"create table 表一 (id long, a varchar(5), b varchar(5), c long)",
              "insert into 表一 values (1, 'p', '1', 7), (2, 'p', '2', 7), (3, 'q', '1', 8), "
              "(4, null, '1', 7), (5, 'r', '5', 9)",
              "create table 表二 (id long, x varchar(5), y varchar(5), z long)",
              "insert into 表二 values (10, 'P', '1', 7), (11, 'p', '1', 7), (12, 'p', '2', 6), "
              "(13, 'q', '9', 8), (14, null, '1', 7)"})
            ASSERT_TRUE(c_.execute(sql).is_ok()) << sql;
    }
    // Reads a result table back as CSV lines, sorted because the statements give rows in no set
    // order. If the table cannot be opened, one "error:" line is returned, so the EXPECT_EQ shows
    // the reason. Reading stops at the first failed read or at the end.
    std::vector<std::string> ids(const std::string& table) {
        std::unique_ptr<TableReader> reader;
        const Status opened = c_.open_table(table, reader);
        if (!opened) return {"error: " + opened.to_string()};
        std::vector<std::string> lines;
        Row row;
        bool has_row = false;
        while (reader->next(row, has_row).is_ok() && has_row) lines.push_back(engine::csv_line(row, reader->fields()));
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    testing_support::ScratchFolder folder_{"tabulon-several-keys"};
    engine::Connection c_;
};

// Cases: on two pairs (a/x, b/y), row 2 (p,'2') matches only 12, and row 5 ('r') matches nothing.
// On a/x with c/z, row 1 (p,7) and row 2 (p,7) each match 10 and 11, and row 3 (q,8) matches 13,
// which gives five pairs of ids.
TEST_F(SeveralKeysOnTheEngine, RowsMatchOnEveryPair) {
    const std::vector<KeyPair> two = {{"a", "x"}, {"b", "y"}};
    const std::vector<KeyPair> three = {{"a", "x"}, {"b", "y"}, {"c", "z"}};
    const std::vector<KeyPair> text_and_number = {{"a", "x"}, {"c", "z"}};
    struct Case {
        std::vector<KeyPair> keys;
        Comparison comparison;
        std::vector<std::string> columns;
        std::vector<std::string> rows;
    } cases[] = {
        {two, Comparison::common_rows, {"表一.id", "表二.id"}, {"1,10", "1,11", "2,12"}},
        {two, Comparison::one_without_two, {"表一.id"}, {"3", "4", "5"}},
        {two, Comparison::two_without_one, {"表二.id"}, {"13", "14"}},
        {three, Comparison::common_rows, {"表一.id", "表二.id"}, {"1,10", "1,11"}},
        {three, Comparison::one_without_two, {"表一.id"}, {"2", "3", "4", "5"}},
        {three, Comparison::two_without_one, {"表二.id"}, {"12", "13", "14"}},
        {text_and_number, Comparison::common_rows, {"表一.id", "表二.id"}, {"1,10", "1,11", "2,10", "2,11", "3,13"}},
    };
    for (const Case& c : cases) {
        const std::string table = result_table_name(c.comparison);
        SCOPED_TRACE(table + " on " + std::to_string(c.keys.size()) + " pairs");
        std::vector<std::string> one, two_keys;
        for (const KeyPair& k : c.keys) {
            one.push_back(k.one);
            two_keys.push_back(k.two);
        }
        (void)c_.execute("drop index idx1 on 表一");
        (void)c_.execute("drop index idx2 on 表二");
        ASSERT_TRUE(c_.execute(index_statement(1, one)).is_ok());
        ASSERT_TRUE(c_.execute(index_statement(2, two_keys)).is_ok());
        (void)c_.execute("drop table " + table);
        std::string cols;
        // Joins the columns with commas, e.g. {"表一.id", "表二.id"} gives "表一.id,表二.id".
        for (const std::string& col : c.columns) cols += (cols.empty() ? "" : ",") + col;
        const std::string statement = comparison_statement(c.comparison, cols, c.keys);
        ASSERT_TRUE(c_.execute(statement).is_ok()) << statement;
        EXPECT_EQ(ids(table), c.rows);
    }
}

// Keys typed by different people: blanks around them, full-width digits and letters, another
// letter case. Each option makes its own kind of difference count as none.
class CleanedKeys : public ::testing::Test {
protected:
    void SetUp() override {
        // The run directory is pointed at the scratch folder for each test, and TearDown points it
        // back at the current path.
        workdb::set_run_directory(root_);
        // 表一's keys: " 001 ", "００２" (full-width), "Abc", "　x1" (ideographic space first),
        // "ＡＢ" (full-width letters, matching "ab" in any case once narrowed).
        put("one.csv", "\" 001 \",甲\r\n００２,乙\r\nAbc,丙\r\n　x1,丁\r\nＡＢ,戊\r\n");
        put("two.csv", "001,a\r\n002,b\r\nabc,c\r\nx1,d\r\nab,e\r\n");
        // The files have no header line, so the imported columns are F1 and F2, as the
        // list_columns checks at the end confirm.
        ASSERT_TRUE(exchange::import_text_table("表一", "2", path("one.csv"), "", nullptr).import.is_ok());
        ASSERT_TRUE(exchange::import_text_table("表二", "2", path("two.csv"), "", nullptr).import.is_ok());
    }
    void TearDown() override { workdb::set_run_directory(fs::current_path()); }
    std::string path(const std::string& name) const { return (root_ / name).string(); }
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    testing_support::ScratchFolder scratch_{"tabulon-cleaned-keys"};
    const fs::path root_ = scratch_.path();
};

TEST_F(CleanedKeys, EachOptionMatchesItsKindOfDifferenceAndWritesTheOriginalValues) {
    struct Case {
        TextCleanup cleanup;
        int64_t common;              // common rows
        std::vector<std::string> left;  // 表一's names without a match
    } cases[] = {
        {{false, false}, 1, {"甲", "乙", "丁", "戊"}},
        {{true, false}, 3, {"乙", "戊"}},
        {{false, true}, 3, {"甲", "丁"}},
        {{true, true}, 5, {}},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("trim ") + (c.cleanup.trim ? "on" : "off") + ", width " + (c.cleanup.width ? "on" : "off"));
        // The round number gives each case its own output files.
        const std::string common = path("共有" + std::to_string(++round) + ".csv");
        const ComparisonResult both = run_comparison(EngineKind::jet, Comparison::common_rows, {"表一.F1", "表二.F2"},
                                                     {{"F1", "F1"}}, c.cleanup, common, nullptr);
        ASSERT_TRUE(both.status.is_ok()) << both.status.to_string();
        EXPECT_EQ(both.rows, c.common);
        const std::string written = written_text(common);
        // Only the case where all five rows match is checked for the original, uncleaned key
        // values in the written file.
        if (c.common == 5) {
            for (const char* original : {" 001 ", "００２", "Abc", "　x1", "ＡＢ"})
                EXPECT_NE(written.find(original), std::string::npos) << original << " in " << written;
        }

        const std::string only = path("仅一" + std::to_string(round) + ".csv");
        const ComparisonResult one = run_comparison(EngineKind::jet, Comparison::one_without_two, {"表一.F2"},
                                                    {{"F1", "F1"}}, c.cleanup, only, nullptr);
        ASSERT_TRUE(one.status.is_ok()) << one.status.to_string();
        // Each of 表一's unmatched rows is written once, so the row count equals the number of names
        // expected in the file.
        EXPECT_EQ(one.rows, int64_t(c.left.size()));
        const std::string left = written_text(only);
        for (const std::string& name : c.left) EXPECT_NE(left.find(name), std::string::npos) << name;

        // The cleaned copies are gone again: the tables keep their own columns only.
        EXPECT_EQ(exchange::list_columns(EngineKind::jet, "表一"), (std::vector<std::string>{"F1", "F2"}));
        EXPECT_EQ(exchange::list_columns(EngineKind::jet, "表二"), (std::vector<std::string>{"F1", "F2"}));
    }
}

}  // namespace
}  // namespace tabulon::compare
