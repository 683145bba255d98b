// Where compare and dedupe may write: never onto a source (the same file under any name that
// reaches it), onto an existing file only with --replace, in any of the six kinds, and text in the
// encoding asked for.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/support/run_cli.h"
#include "common/scratch_folder.h"
#include "exchange/source_listing.h"
#include "formats/encoding.h"

namespace tabulon::cli {
namespace {

namespace fs = std::filesystem;

std::string bytes_of(const fs::path& p) {
    // Binary mode, so CRLF line ends and encoded bytes are compared exactly as written.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Targets : public ::testing::Test {
protected:
    void SetUp() override {
        // The row "1,a" appears twice, so dedupe has a record to remove.
        std::ofstream(dir_ / "one.csv", std::ios::binary) << "1,a\r\n2,b\r\n1,a\r\n";
        std::ofstream(dir_ / "two.csv", std::ios::binary) << "1,x\r\n";
        // An Access file and a workbook, written by the shell itself.
        const std::string work = (dir_ / "work.db").string();
        // Three rows with one repeated, the same data as one.csv, for the Access and workbook
        // copies below.
        ASSERT_EQ(run_cli({"sql", work, "create table t (k long, v varchar(5))",
                           "insert into t values (1, 'a'), (2, 'b'), (1, 'a')"}).code, 0);
        ASSERT_EQ(run_cli({"blank", "mdb", at("one.mdb")}).code, 0);
        ASSERT_EQ(run_cli({"blank", "xlsx", at("k.xlsx")}).code, 0);
        // Copies t into the Access file as t1 and into the workbook as sheet 数据, through the
        // bracketed database prefixes.
        const CliRun made = run_cli({"sql", work, "select * into [;DATABASE=" + at("one.mdb") + "].t1 from t",
                                     "select * into [Excel 12.0;DATABASE=" + at("k.xlsx") + "].[数据] from t"});
        ASSERT_EQ(made.code, 0) << made.err;
        // The work database is removed, so it is not among the names each case must leave
        // unchanged.
        fs::remove(dir_ / "work.db");
    }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_.path())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<std::string> compare(const std::string& one, const std::string& two,
                                            const std::string& target) {
        // Both keys are F1 and both sheets t1, so the same arguments serve for CSV and Access
        // sources; the target comes last.
        return {"compare", "--one-only", "--key1", "F1", "--key2", "F1", "--sheet1", "t1", "--sheet2", "t1",
                one, two, target};
    }
    testing_support::ScratchFolder dir_{"tabulon-cli-targets"};
};

TEST_F(Targets, ASourceIsNeverATargetWhateverItsName) {
    // The symbolic link and the hard link both reach one.csv under another name.
    fs::create_symlink(dir_ / "one.csv", dir_ / "link.csv");
    fs::create_hard_link(dir_ / "one.csv", dir_ / "hard.csv");
    fs::create_directories(dir_ / "sub");
    const struct {
        const char* what;
        std::vector<std::string> args;
    } cases[] = {
        {"the database of both sources", compare(at("one.mdb"), at("one.mdb"), at("one.mdb"))},
        {"table one's file", compare(at("one.csv"), at("two.csv"), at("one.csv"))},
        {"table two's file, replace asked", [&] { auto a = compare(at("one.csv"), at("two.csv"), at("two.csv"));
                                                  // --replace goes right after the command name, to
                                                  // show that even with it a source is never
                                                  // overwritten.
                                                  a.insert(a.begin() + 1, "--replace"); return a; }()},
        {"through a symbolic link", compare(at("one.csv"), at("two.csv"), at("link.csv"))},
        {"through a hard link", compare(at("one.csv"), at("two.csv"), at("hard.csv"))},
        {"through another path", compare(at("one.csv"), at("two.csv"), at("sub/../one.csv"))},
        {"in another letter case", compare(at("one.csv"), at("two.csv"), at("ONE.CSV"))},
        {"dedupe's source", {"dedupe", "--full", "--replace", at("one.csv"), at("One.csv")}},
        {"dedupe's workbook", {"dedupe", "--full", "--replace", at("k.xlsx"), at("k.xlsx")}},
    };
    // Names and bytes are taken once, and every refused case must leave them all exactly as they
    // were.
    const std::vector<std::string> before = names();
    const std::string one = bytes_of(dir_ / "one.csv"), two = bytes_of(dir_ / "two.csv");
    const std::string access = bytes_of(dir_ / "one.mdb"), book = bytes_of(dir_ / "k.xlsx");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = run_cli(c.args);
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.err.find("is a source"), std::string::npos) << r.err;
        EXPECT_EQ(names(), before);
        EXPECT_EQ(bytes_of(dir_ / "one.csv"), one);
        EXPECT_EQ(bytes_of(dir_ / "two.csv"), two);
        EXPECT_EQ(bytes_of(dir_ / "one.mdb"), access);
        EXPECT_EQ(bytes_of(dir_ / "k.xlsx"), book);
    }
}

TEST_F(Targets, AnExistingFileIsReplacedOnlyWhenAsked) {
    const struct {
        std::vector<std::string> args;  // without --replace, the target last
    } cases[] = {
        {compare(at("one.csv"), at("two.csv"), at("old.csv"))},
        {{"dedupe", "--full", at("one.csv"), at("old.csv")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // Written again on each pass, because the replacing run below overwrites it.
        std::ofstream(dir_ / "old.csv", std::ios::binary) << "someone's data";
        CliRun r = run_cli(c.args);
        EXPECT_EQ(r.code, 1);
        // The refusal tells the user about --replace.
        EXPECT_NE(r.err.find("--replace"), std::string::npos) << r.err;
        EXPECT_EQ(bytes_of(dir_ / "old.csv"), "someone's data");

        std::vector<std::string> replacing = c.args;
        // The same command with --replace after its name must now succeed.
        replacing.insert(replacing.begin() + 1, "--replace");
        r = run_cli(replacing);
        EXPECT_EQ(r.code, 0) << r.out;
        // The replaced file now starts with the quoted header line "F1","F2" followed by CRLF.
        EXPECT_EQ(bytes_of(dir_ / "old.csv").rfind("\"F1\",\"F2\"\r\n", 0), 0u) << bytes_of(dir_ / "old.csv");
    }
}

// A workbook source is de-duplicated into any of the six kinds, as any other source is; a name
// of none of them is refused before anything is read.
TEST_F(Targets, AWorkbookSourceIsDedupedIntoEveryKind) {
    for (const char* name : {"k", "k.doc"}) {
        SCOPED_TRACE(name);
        const CliRun r = run_cli({"dedupe", "--full", at("k.xlsx"), at(name)});
        EXPECT_EQ(r.code, 1);
        // A name with no extension, or with one of no kind the shell writes, is refused with the
        // list of kinds, and no file is created.
        EXPECT_NE(r.err.find(".xlsx, .xls, .csv, .txt, .mdb or .dbf"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(at(name)));
    }
    const struct {
        const char* name;
        std::string starts_with;
    } kinds[] = {
        {"去重.xlsx", "PK\x03\x04"}, {"去重.xls", "\xD0\xCF\x11\xE0"}, {"去重.csv", "\"F1\",\"F2\"\r\n"},
        {"去重.txt", "\"F1\",\"F2\"\r\n"}, {"去重.dbf", "\x03"}, {"去重.mdb", std::string("\0\x01\0\0Standard Jet DB", 19)},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // --sheet picks the sheet 数据 that the setup wrote into the workbook.
        const CliRun r = run_cli({"dedupe", "--full", "--sheet", "数据", at("k.xlsx"), at(kind.name)});
        EXPECT_EQ(r.code, 0) << r.out;
        // The same counts for every kind show that the target's kind does not change what is read
        // or removed.
        EXPECT_EQ(r.out, "records read: 4\nrepeated records removed: 1\n");
        EXPECT_EQ(bytes_of(dir_ / kind.name).substr(0, kind.starts_with.size()), kind.starts_with);
    }
    std::vector<std::string> sheets;
    // The workbook target holds two sheets, in this order.
    ASSERT_TRUE(exchange::list_excel_sheets(at("去重.xlsx"), sheets).is_ok());
    EXPECT_EQ(sheets, (std::vector<std::string>{"结果见表二", "去完全重复"}));
    // The Access target holds only the result table.
    ASSERT_TRUE(exchange::list_access_tables(at("去重.mdb"), sheets).is_ok());
    EXPECT_EQ(sheets, (std::vector<std::string>{"去完全重复"}));
}

// Every command that writes a csv or txt file writes GB18030 unless --encoding utf-8 asks for
// UTF-8 after a byte-order mark; any other encoding is wrong usage.
TEST_F(Targets, TextTargetsInTheAskedEncoding) {
    std::ofstream(dir_ / "甲.csv", std::ios::binary) << "1,苹果\r\n2,香蕉\r\n";
    std::ofstream(dir_ / "乙.csv", std::ios::binary) << "1,梨子\r\n2,香蕉\r\n";
    // The UTF-8 byte-order mark.
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        std::vector<std::string> command;  // the target follows
        const char* text;                  // a text the target holds
    } commands[] = {
        {{"compare", "--common", "--key1", "F1", "--key2", "F1", at("甲.csv"), at("乙.csv")}, "梨子"},
        {{"dedupe", "--full", at("甲.csv")}, "苹果"},
        {{"diff", "--key", "F1", at("甲.csv"), at("乙.csv")}, "梨子"},
    };
    const struct {
        std::vector<std::string> options;
        const char* extension;
        bool utf8;
    } encodings[] = {
        {{}, "csv", false},
        {{"--encoding", "GB18030"}, "txt", false},
        {{"--encoding", "utf-8"}, "csv", true},
        {{"--encoding", "UTF-8"}, "txt", true},
    };
    int n = 0;
    for (const auto& c : commands) {
        for (const auto& e : encodings) {
            // diff writes csv reports only, so the txt cases are skipped for it.
            if (c.command[0] == "diff" && std::string(e.extension) == "txt") continue;  // csv reports only
            // A new numbered name for each run, so no target exists yet and --replace is never
            // needed.
            const std::string target = at("结果" + std::to_string(++n) + "." + e.extension);
            SCOPED_TRACE(target);
            std::vector<std::string> args = c.command;
            // The encoding options go right after the command name.
            args.insert(args.begin() + 1, e.options.begin(), e.options.end());
            args.push_back(target);
            const CliRun r = run_cli(args);
            ASSERT_EQ(r.code, 0) << r.out;
            const std::string bytes = bytes_of(target);
            // The byte-order mark is there for the UTF-8 targets and absent for GB18030, which is
            // also what no --encoding gives.
            EXPECT_EQ(bytes.rfind(bom, 0) == 0, e.utf8);
            // For GB18030 targets the expected text is first put through encode_for_writing, so
            // the search looks for the bytes as written.
            const std::string text = e.utf8 ? c.text : encode_for_writing(c.text);
            EXPECT_NE(bytes.find(text), std::string::npos) << bytes;
        }
        std::vector<std::string> wrong = c.command;
        wrong.insert(wrong.begin() + 1, {"--encoding", "latin1"});
        wrong.push_back(at("错.csv"));
        const CliRun r = run_cli(wrong);
        EXPECT_EQ(r.code, 2);
        // Any other encoding is wrong usage (exit 2), and the message names the allowed two and
        // the rejected value.
        EXPECT_NE(r.err.find("--encoding is utf-8 or gb18030, not \"latin1\""), std::string::npos) << r.err;
        // Wrong usage creates no target file.
        EXPECT_FALSE(fs::exists(at("错.csv")));
    }
}

}  // namespace
}  // namespace tabulon::cli
