// tabulon-cli diff, run in-process: the usage, the counts line, the options reaching the
// routine, and refusals that print one error line and leave no report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli/support/run_cli.h"
#include "workdb/work_database.h"

namespace tabulon::cli {
namespace {

namespace fs = std::filesystem;

class DiffCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the X's in place, so the pattern has to be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/tabulon-cli-diff-XXXXXX";
        dir_ = fs::path(mkdtemp(pattern)) / "a ]['; 版本";
        fs::create_directories(dir_ / "window");
        workdb::set_run_directory(dir_ / "window");
        // 002 is only in old and 004 only in new; 003 is "ＡＢ " in full-width letters with a
        // trailing blank in old but "AB" in new; 001 is the same in both.
        put("old.csv", "工号,姓名\r\n001,张三\r\n002,李四\r\n003,ＡＢ \r\n");
        put("new.csv", "工号,姓名\r\n001,张三\r\n003,AB\r\n004,王五\r\n");
    }
    void TearDown() override {
        workdb::set_run_directory(fs::current_path());
        // Removes the whole mkdtemp folder, not only dir_, so nothing from the run remains in
        // /tmp.
        fs::remove_all(dir_.parent_path());
    }
    CliRun diff(std::vector<std::string> args) {
        args.insert(args.begin(), "diff");
        return run_cli(args);
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }

    fs::path dir_;
};

TEST_F(DiffCommand, WrongUsageShowsTheUsage) {
    // Each list is wrong in one way: empty, no --key, no target, an extra positional, an unknown
    // option, --sheet1 given twice, and --key with no value.
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"old.csv", "new.csv", "r.csv"},
        {"--key", "F1", "old.csv", "new.csv"},
        {"--key", "F1", "old.csv", "new.csv", "r.csv", "extra.csv"},
        {"--key", "F1", "--colour", "old.csv", "new.csv", "r.csv"},
        {"--key", "F1", "--sheet1", "a", "--sheet1", "b", "old.csv", "new.csv", "r.csv"},
        {"old.csv", "new.csv", "r.csv", "--key"},
    };
    for (const auto& args : wrong) {
        const CliRun r = diff(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("tabulon-cli diff --key COL [--key COL ...] [--header] [--sheet1 NAME] [--sheet2 NAME]"),
                  std::string::npos) << r.err;
        EXPECT_NE(r.err.find("[--delimiter C] [--columns LIST] [--trim] [--width] [--ignore-case]"),
                  std::string::npos);
        EXPECT_NE(r.err.find("OLD NEW TARGET"), std::string::npos);
    }
}

TEST_F(DiffCommand, PrintsTheCountsAndWritesTheReport) {
    struct Case { std::vector<std::string> options; const char* target; const char* counts; };
    const Case cases[] = {
        {{}, "r.csv", "新增 1，删除 1，修改 1，未变 1，重复键 0\n"},
        {{"--trim", "--width"}, "r.xlsx", "新增 1，删除 1，修改 0，未变 2，重复键 0\n"},
        {{"--width", "--ignore-case", "--columns", "姓名"}, "r2.csv", "新增 1，删除 1，修改 1，未变 1，重复键 0\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--header", "--key", "工号"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        for (const char* name : {"old.csv", "new.csv"}) args.push_back(file(name));
        args.push_back(file(c.target));
        const CliRun r = diff(args);
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(r.out, c.counts);
        EXPECT_TRUE(fs::exists(file(c.target)));
    }
    EXPECT_EQ(workdb::run_directory(), dir_ / "window");
    // The report leaves no work files behind in the window's folder.
    EXPECT_TRUE(fs::is_empty(dir_ / "window"));
}

TEST_F(DiffCommand, RefusalsPrintOneErrorLineAndLeaveNoReport) {
    struct Case { std::vector<std::string> args; const char* target; const char* reason; };
    const Case cases[] = {
        {{"--header", "--key", "编号"}, "r.csv", "编号"},
        {{"--header", "--key", "工号", "--columns", "工号,年龄"}, "r.xlsx", "年龄"},
        {{"--header", "--key", "工号"}, "r.xls", ".xlsx or .csv"},
        {{"--key", "F1", "--delimiter", ""}, "r.txt", ".xlsx or .csv"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        for (const char* name : {"old.csv", "new.csv"}) args.push_back(file(name));
        args.push_back(file(c.target));
        const CliRun r = diff(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out.rfind("error: ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
        // Exactly one newline: the error line alone.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_FALSE(fs::exists(file(c.target)));
    }
    // A source that does not exist fails with exit code 1 and no report.
    const CliRun missing = diff({"--key", "F1", file("missing.csv"), file("new.csv"), file("r.csv")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_FALSE(fs::exists(file("r.csv")));
}

}  // namespace
}  // namespace tabulon::cli
