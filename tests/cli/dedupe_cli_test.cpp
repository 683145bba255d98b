// tabulon-cli dedupe, run in-process: what it prints, its exit codes, the files it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/scratch_folder.h"
#include "cli/cli.h"
#include "cli/support/run_cli.h"

namespace tabulon::cli {
namespace {

namespace fs = std::filesystem;

// Reads a whole file as raw bytes, so line ends and encoding are compared exactly.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class DedupeCli : public ::testing::Test {
protected:
    void SetUp() override {
        // Five rows: "b,2" repeats, and "A,1" differs from "a,1" only in letter case, so both
        // dedupe modes expect two removals.
        std::ofstream(dir_ / "来源.csv", std::ios::binary) << "a,1\r\nb,2\r\nA,1\r\nc,3\r\nb,2\r\n";
        // A workbook and an Access table with the same records, written by the shell itself.
        const std::string db = (dir_ / "造表.mdb").string();
        // The shell builds table t in a scratch database and copies it to sheet 数据 of an Excel
        // workbook.
        ASSERT_EQ(run_cli({"sql", db, "create table t (名称 varchar(10), 值 long)",
                       "insert into t values ('a', 1), ('b', 2), ('A', 1), ('c', 3), ('b', 2)",
                       "select * into [Excel 8.0;DATABASE=" + (dir_ / "来源.xls").string() + "].[数据] from t"})
                      .code,
                  0);
        // The blank Access file is created first so the next statement has an existing database to
        // copy the table into.
        ASSERT_EQ(run_cli({"blank", "mdb", (dir_ / "来源.mdb").string()}).code, 0);
        ASSERT_EQ(run_cli({"sql", db, "select * into [;DATABASE=" + (dir_ / "来源.mdb").string() + "].数据 from t"}).code, 0);
    }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    testing_support::ScratchFolder scratch_{"tabulon-dedupe-cli"};
    // Initialised after scratch_ because members are built in declaration order.
    const fs::path dir_ = scratch_.path();
};

TEST_F(DedupeCli, FullAndFieldRemovalPrintTheCounts) {
    const struct {
        std::vector<std::string> args;
        std::string target;
        std::string out;
        std::string written;
    } cases[] = {
        {{"--full"}, "全.csv", "records read: 5\nrepeated records removed: 2\n", ""},
        {{"--field", "F2"}, "字段.csv", "records read: 5\nrepeated records removed: 2\n",
         "\"F1\",\"F2\"\r\n\"a\",\"1\"\r\n\"b\",\"2\"\r\n\"c\",\"3\"\r\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"dedupe"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(at("来源.csv"));
        args.push_back(at(c.target));
        const CliRun r = run_cli(args);
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_EQ(r.out, c.out);
        ASSERT_TRUE(fs::exists(at(c.target)));
        // An empty written string means only the counts and the target's existence are checked.
        if (!c.written.empty()) {
            EXPECT_EQ(read(at(c.target)), c.written);
        }
    }
}

TEST_F(DedupeCli, WorkbookAndAccessSources) {
    CliRun r = run_cli({"dedupe", "--field", "名称", "--header", at("来源.xls"), at("表.csv")});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out, "records read: 5\nrepeated records removed: 2\n");
    r = run_cli({"dedupe", "--full", "--sheet", "数据", at("来源.mdb"), at("库.mdb")});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out, "records read: 5\nrepeated records removed: 2\n");
    // Without --header the workbook's title row is read as a record, giving six records; two are
    // still removed.
    r = run_cli({"dedupe", "--full", at("来源.xls"), at("无表头.csv")});
    EXPECT_EQ(r.out, "records read: 6\nrepeated records removed: 2\n") << "the title row is a record";
}

TEST_F(DedupeCli, ErrorsLeaveNoTarget) {
    const struct {
        std::vector<std::string> args;
        std::string target;
    } cases[] = {
        {{"--field", "没有", at("来源.csv")}, "无列.csv"},
        {{"--full", at("来源.csv")}, "结果.doc"},
        {{"--full", at("来源.mdb")}, "无表.csv"},
        {{"--full", at("不存在.xls")}, "无源.csv"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"dedupe"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(at(c.target));
        const CliRun r = run_cli(args);
        EXPECT_EQ(r.code, 1) << c.target;
        // Each refusal must start its output with "error: ".
        EXPECT_EQ(r.out.rfind("error: ", 0), 0u) << r.out;
        EXPECT_FALSE(fs::exists(at(c.target))) << c.target;
    }
}

TEST_F(DedupeCli, WrongUsageShowsTheUsage) {
    // The cases are no mode, both modes, no target, an unknown option, and --field with nothing
    // after it.
    const std::vector<std::vector<std::string>> cases = {
        {"dedupe", at("来源.csv"), at("x.csv")},
        {"dedupe", "--full", "--field", "F1", at("来源.csv"), at("x.csv")},
        {"dedupe", "--full", at("来源.csv")},
        {"dedupe", "--full", "--bogus", at("来源.csv"), at("x.csv")},
        {"dedupe", "--field"},
    };
    for (const auto& args : cases) {
        const CliRun r = run_cli(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("tabulon-cli dedupe (--full | --field COL)"), std::string::npos);
    }
}

// The source workbook's bytes must be the same after dedupe has read it.
TEST_F(DedupeCli, TheSourceIsLeftAsItWas) {
    const std::string before = read(at("来源.xls"));
    EXPECT_EQ(run_cli({"dedupe", "--full", at("来源.xls"), at("x.xls")}).code, 0);
    EXPECT_EQ(read(at("来源.xls")), before);
}

}  // namespace
}  // namespace tabulon::cli
