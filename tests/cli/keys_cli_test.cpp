// tabulon-cli compare and dedupe on keys as users keep them: several key columns (--key1/--key2
// and --field given again), messy values (--trim, --width) and text files whose first line names
// the columns (--header on csv and txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/support/run_cli.h"
#include "common/scratch_folder.h"
#include "formats/encoding.h"
#include "workdb/work_database.h"

namespace tabulon::cli {
namespace {

namespace fs = std::filesystem;

// The lines of a written text file, sorted: a join gives its rows in no promised order.
std::vector<std::string> sorted_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

class KeysCli : public ::testing::Test {
protected:
    void SetUp() override {
        // 客户.csv: names and telephone numbers, a header line; 订单.txt the same pairs in
        // other column names, split at "|", with a header line of its own.
        put("客户.csv", "姓名,电话,备注\r\n张三,138,甲\r\n张三,139,乙\r\n李四,138,丙\r\n");
        put("订单.txt", "名字|手机\r\n张三|138\r\n李四|139\r\n");
        // Messy copies: blanks around the names, full-width digits, another letter case.
        put("乱.csv", "\" zhang \",１３８,甲\r\nZHANG,139,乙\r\n　li,138,丙\r\n");
        put("整.csv", "zhang,138\r\nzhang,139\r\nli,138\r\n");
    }
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(at(name), std::ios::binary) << bytes;
    }
    // A written text file in UTF-8: the text exports write GB18030.
    std::string get(const std::string& name) const {
        std::ifstream in(at(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        std::string text;
        EXPECT_TRUE(decode_to_utf8(s.str(), "GB18030", text).is_ok()) << name;
        return text;
    }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    CliRun cli(std::vector<std::string> args) const { return run_cli(args); }

    testing_support::ScratchFolder scratch_{"tabulon-keys-cli"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(KeysCli, KeyColumnsComeInPairs) {
    const std::vector<std::vector<std::string>> wrong = {
        {"compare", "--common", "--key1", "a", "--key1", "b", "--key2", "x", at("客户.csv"), at("整.csv"), at("o.csv")},
        {"compare", "--common", "--key1", "a", "--key2", "x", "--key2", "y", at("客户.csv"), at("整.csv"), at("o.csv")},
        {"dedupe", "--full", "--field", "F1", at("客户.csv"), at("o.csv")},
        {"dedupe", "--field", "F1", "--field", "", at("客户.csv"), at("o.csv")},
    };
    for (const auto& args : wrong) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.code, 2) << args[2] << " " << args[4];
        EXPECT_NE(r.err.find("[--key1 COL --key2 COL ...]"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("(--full | --field COL) [--field COL ...]"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(at("o.csv")));
    }
    EXPECT_EQ(cli(wrong[0]).err.rfind(
                  "tabulon-cli compare: --key1 is given more often than --key2 (2 and 1): key columns go in pairs", 0),
              0u);
}

TEST_F(KeysCli, CompareOnTwoPairsWithHeaderLinesInCsvAndTxt) {
    const struct {
        std::vector<std::string> options;
        std::string written;
    } cases[] = {
        // Only 张三/138 is in both on both columns; each file's header line names its columns
        // and is no row of its own.
        {{"--common", "--key1", "姓名", "--key2", "名字", "--key1", "电话", "--key2", "手机"},
         "\"姓名\",\"电话\",\"备注\",\"名字\",\"手机\"\r\n\"张三\",\"138\",\"甲\",\"张三\",\"138\"\r\n"},
        {{"--one-only", "--key1", "姓名", "--key2", "名字", "--key1", "电话", "--key2", "手机"},
         "\"姓名\",\"电话\",\"备注\"\r\n\"张三\",\"139\",\"乙\"\r\n\"李四\",\"138\",\"丙\"\r\n"},
        {{"--two-only", "--key1", "姓名", "--key2", "名字", "--key1", "电话", "--key2", "手机"},
         "\"名字\",\"手机\"\r\n\"李四\",\"139\"\r\n"},
        // One pair: every row whose name occurs.
        {{"--one-only", "--key1", "姓名", "--key2", "名字"}, "\"姓名\",\"电话\",\"备注\"\r\n"},
    };
    int round = 0;
    for (const auto& c : cases) {
        const std::string target = "结果" + std::to_string(++round) + ".csv";
        std::vector<std::string> args = {"compare", "--header", "--delimiter", "|"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {at("客户.csv"), at("订单.txt"), at(target)});
        const CliRun r = cli(args);
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(sorted_lines(get(target)), sorted_lines(c.written)) << c.options[0];
    }
}

TEST_F(KeysCli, HeaderLinesNamedByTheSharedRules) {
    // A repeated name and an empty one: the first keeps its name, the others are numbered.
    put("名单.txt", "编号;;编号\r\n1;a;x\r\n2;b;y\r\n");
    const CliRun r = cli({"dedupe", "--field", "F3", "--header", "--delimiter", ";", at("名单.txt"), at("去重.csv")});
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out_only, "records read: 2\nrepeated records removed: 0\n");
    EXPECT_EQ(get("去重.csv"), "\"编号\",\"F2\",\"F3\"\r\n\"1\",\"a\",\"x\"\r\n\"2\",\"b\",\"y\"\r\n");
    // Without --header the line is a record like the others.
    ASSERT_EQ(cli({"dedupe", "--field", "F1", "--delimiter", ";", at("名单.txt"), at("无头.csv")}).code, 0);
    const std::string plain = get("无头.csv");
    EXPECT_EQ(plain.rfind("\"F1\",\"F2\",\"F3\"\r\n\"编号\",", 0), 0u) << plain;
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 4) << plain;
}

TEST_F(KeysCli, TrimAndWidthMatchMessyKeysAndWriteThemAsTheyAre) {
    const struct {
        std::vector<std::string> options;
        std::string written;
    } cases[] = {
        // Letter case alone is no difference; blanks and full-width digits are.
        {{}, "\"F3\"\r\n\"乙\"\r\n"},
        {{"--trim"}, "\"F3\"\r\n\"乙\"\r\n\"丙\"\r\n"},
        {{"--width"}, "\"F3\"\r\n\"乙\"\r\n"},
        {{"--trim", "--width"}, "\"F3\"\r\n\"甲\"\r\n\"乙\"\r\n\"丙\"\r\n"},
    };
    int round = 0;
    for (const auto& c : cases) {
        const std::string target = "共有" + std::to_string(++round) + ".csv";
        std::vector<std::string> args = {"compare", "--common", "--key1", "F1", "--key2", "F1", "--key1", "F2",
                                         "--key2", "F2", "--result", "表一.F3"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {at("乱.csv"), at("整.csv"), at(target)});
        const CliRun r = cli(args);
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(sorted_lines(get(target)), sorted_lines(c.written)) << round;
    }
    // The rows written keep their blanks and full-width digits.
    ASSERT_EQ(cli({"compare", "--common", "--trim", "--width", "--key1", "F1", "--key2", "F1", "--key1", "F2",
                   "--key2", "F2", "--result",
                   "表一.F1,表一.F2", at("乱.csv"), at("整.csv"), at("原样.csv")})
                  .code,
              0);
    EXPECT_EQ(sorted_lines(get("原样.csv")),
              sorted_lines("\"F1\",\"F2\"\r\n\" zhang \",\"１３８\"\r\n\"ZHANG\",\"139\"\r\n\"　li\",\"138\"\r\n"));
}

TEST_F(KeysCli, DedupeOnSeveralFieldsAndCleanedValues) {
    put("重复.csv", "zhang,138,甲\r\n\" ZHANG\",１３８,乙\r\nzhang,139,丙\r\nzhang,138,丁\r\n");
    const struct {
        std::vector<std::string> options;
        std::string removed;
        std::string kept;  // the third column of the records written
    } cases[] = {
        {{"--field", "F1"}, "2", "甲乙"},
        {{"--field", "F1", "--field", "F2"}, "1", "甲乙丙"},
        {{"--field", "F1", "--field", "F2", "--trim"}, "1", "甲乙丙"},
        {{"--field", "F1", "--field", "F2", "--trim", "--width"}, "2", "甲丙"},
        {{"--full"}, "0", "甲乙丙丁"},
        {{"--full", "--trim", "--width"}, "0", "甲乙丙丁"},
        {{"--field", "F2", "--width"}, "2", "甲丙"},
    };
    int round = 0;
    for (const auto& c : cases) {
        const std::string target = "去重" + std::to_string(++round) + ".csv";
        std::vector<std::string> args = {"dedupe"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {at("重复.csv"), at(target)});
        const CliRun r = cli(args);
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(r.out_only, "records read: 4\nrepeated records removed: " + c.removed + "\n") << round;
        const std::string written = get(target);
        std::string kept;
        for (const char* mark : {"甲", "乙", "丙", "丁"})
            if (written.find(mark) != std::string::npos) kept += mark;
        EXPECT_EQ(kept, c.kept) << round << ": " << written;
    }
    // Full records differing in blanks and full-width digits only.
    put("整行.csv", "a,1\r\n\" A\",１\r\nb,2\r\n");
    const CliRun full = cli({"dedupe", "--full", "--trim", "--width", at("整行.csv"), at("整行去重.csv")});
    ASSERT_EQ(full.code, 0) << full.out;
    EXPECT_EQ(full.out_only, "records read: 3\nrepeated records removed: 1\n");
    EXPECT_EQ(get("整行去重.csv"), "\"F1\",\"F2\"\r\n\"a\",\"1\"\r\n\"b\",\"2\"\r\n");
}

}  // namespace
}  // namespace tabulon::cli
