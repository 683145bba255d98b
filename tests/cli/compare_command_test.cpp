// tabulon-cli compare, run in-process: the usage, a comparison of text files of different
// shapes, refusals that leave no target, and its own run directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "common/scratch_folder.h"
#include "cli/cli.h"
#include "common/failing_file_system.h"
#include "formats/encoding.h"
#include "engine/connection.h"
#include "exchange/source_listing.h"
#include "exchange/statement_names.h"
#include "formats/background_task.h"
#include "workdb/work_database.h"

namespace tabulon::cli {
namespace {

namespace fs = std::filesystem;

// TMPDIR pointed at a folder while the scope lasts.
class TmpdirScope {
public:
    // Saves any TMPDIR already set so the destructor can put it back; when TMPDIR was unset,
    // previous_ stays empty and the destructor unsets it instead of leaving an empty value behind.
    explicit TmpdirScope(const fs::path& dir) {
        if (const char* old = std::getenv("TMPDIR")) previous_ = old;
        // The third argument 1 makes setenv overwrite an existing TMPDIR rather than keep it.
        setenv("TMPDIR", dir.c_str(), 1);
    }
    ~TmpdirScope() {
        if (previous_) setenv("TMPDIR", previous_->c_str(), 1);
        else unsetenv("TMPDIR");
    }

private:
    // Empty when TMPDIR was absent at construction, which is how the destructor chooses between
    // setenv and unsetenv.
    std::optional<std::string> previous_;
};

// Each test gets a fresh scratch folder and points the work database's run directory at its
// "window" subfolder, so tests can check afterwards that the command left that setting and folder
// as they were.
class CompareCommand : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "window");
        workdb::set_run_directory(dir_ / "window");
    }
    // Resets the run directory to the process's current path so later tests are not left pointing
    // into this test's scratch folder.
    void TearDown() override { workdb::set_run_directory(fs::current_path()); }
    // Prepends the subcommand name, runs the CLI in-process with captured streams and keeps both
    // texts in out_ and err_ for the test to inspect after the exit code.
    int cli(std::vector<std::string> args) {
        std::ostringstream out, err;
        args.insert(args.begin(), "compare");
        const int code = run(args, out, err);
        out_ = out.str();
        err_ = err.str();
        return code;
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    // Binary mode keeps the "\r\n" line ends byte for byte; text mode could translate them on some
    // platforms.
    static void put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Reads a whole file as raw bytes; for a file that does not exist the stream yields nothing
    // and the result is an empty string, which the out-of-memory test relies on to mean no target
    // was written.
    static std::string get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Declared before dir_ because members are initialised in declaration order and dir_ is built
    // from scratch_.
    testing_support::ScratchFolder scratch_{"tabulon-cli-compare"};
    // The folder name holds a space, brackets, a quote, a semicolon and a character outside the
    // BMP, so every path the command builds or quotes must carry them through intact.
    const fs::path dir_ = scratch_ / "a ]['; 😀";
    std::string out_, err_;
};

// Each list is wrong in exactly one way: nothing at all, no mode, two modes, a missing --key2,
// only two positionals, an unknown option, and --result with no value at the end.
TEST_F(CompareCommand, WrongUsageShowsTheUsage) {
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"--key1", "F1", "--key2", "F1", "a.csv", "b.csv", "c.csv"},
        {"--common", "--two-only", "--key1", "F1", "--key2", "F1", "a.csv", "b.csv", "c.csv"},
        {"--common", "--key1", "F1", "a.csv", "b.csv", "c.csv"},
        {"--common", "--key1", "F1", "--key2", "F1", "a.csv", "b.csv"},
        {"--common", "--key1", "F1", "--key2", "F1", "--colour", "a.csv", "b.csv", "c.csv"},
        {"--common", "--key1", "F1", "--key2", "F1", "a.csv", "b.csv", "c.csv", "--result"},
    };
    for (const auto& args : wrong) {
        EXPECT_EQ(cli(args), 2);
        EXPECT_NE(err_.find("tabulon-cli compare (--common | --one-only | --two-only) --key1 COL --key2 COL"),
                  std::string::npos);
        EXPECT_NE(err_.find("[--result LIST] SOURCE1 SOURCE2 TARGET"), std::string::npos);
    }
}

// one.csv has keys 1, x, 2 and a middle row three fields wide; two.txt has keys X and 3. Only x
// and X match, and only when letter case is ignored, so exactly one record is written, carrying
// the extra third column.
TEST_F(CompareCommand, TextFilesReadToTheirWidestLineComparedInAnyLetterCase) {
    put(file("one.csv"), "1,a\r\nx,b,extra\r\n2,c\r\n");
    put(file("two.txt"), "X|p\r\n3|q\r\n");
    const std::string one = get(file("one.csv")), two = get(file("two.txt"));
    // The "|" delimiter splits two.txt; one.csv is still split at commas.
    ASSERT_EQ(cli({"--common", "--key1", "F1", "--key2", "F1", "--delimiter", "|", file("one.csv"),
                   file("two.txt"), file("共有 ].csv")}),
              0)
        << err_;
    EXPECT_EQ(out_, "records written: 1\n");
    const std::string saved = get(file("共有 ].csv"));
    EXPECT_NE(saved.find("\r\n\"x\",\"b\",\"extra\",\"X\",\"p\"\r\n"), std::string::npos) << saved;
    // Two newlines means the header line plus the single joined record.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 2) << saved;
    // The sources must be left byte for byte as they were.
    EXPECT_EQ(get(file("one.csv")), one);
    EXPECT_EQ(get(file("two.txt")), two);

    // --two-only keeps two.txt rows whose key has no match in one.csv: X matches x, so only "3|q"
    // remains, and --result keeps just its second column.
    ASSERT_EQ(cli({"--two-only", "--key1", "F1", "--key2", "F1", "--delimiter", "|", "--result", "表二.F2",
                   file("one.csv"), file("two.txt"), file("二.txt")}),
              0)
        << err_;
    EXPECT_EQ(out_, "records written: 1\n");
    EXPECT_EQ(get(file("二.txt")), "\"F2\"\r\n\"q\"\r\n");
}

// The second text file's columns are counted on a thread of their own: with no thread to be had
// the result is the same, and a count that runs out of memory fails the comparison, naming the
// file, with no target left.
TEST_F(CompareCommand, ColumnsCountedWithoutASecondThreadOrOutOfMemory) {
    // two.csv is wider than one.csv, so the saved row only contains "x","y" if the second file's
    // column count was taken into account.
    put(file("one.csv"), "1,a\r\n2,b\r\n");
    put(file("two.csv"), "2,x,y\r\n3,z\r\n");
    // Removes the target after reading it so each call starts with no o.csv, and a missing target
    // reads back as an empty string.
    auto compare = [this] {
        const int code = cli({"--common", "--key1", "F1", "--key2", "F1", file("one.csv"),
                              file("two.csv"), file("o.csv")});
        const std::string saved = get(file("o.csv"));
        fs::remove(file("o.csv"));
        return std::make_pair(code, saved);
    };
    // The normal, threaded run serves as the reference result for the fault runs.
    const auto threaded = compare();
    ASSERT_EQ(threaded.first, 0) << err_;
    ASSERT_NE(threaded.second.find("\"x\",\"y\""), std::string::npos) << threaded.second;
    {
        ScopedTaskFault injected(TaskFault::no_thread);
        // Comparing the pair checks both the exit code and the exact saved bytes against the
        // threaded run.
        EXPECT_EQ(compare(), threaded) << err_;
    }
    ScopedTaskFault injected(TaskFault::work_throws, 1);
    // Exit code 1 with an empty saved string means the comparison failed and o.csv was never
    // created.
    EXPECT_EQ(compare(), std::make_pair(1, std::string()));
    EXPECT_NE(err_.find("out of memory while counting the columns of " + file("two.csv")),
              std::string::npos)
        << err_;
}

TEST_F(CompareCommand, RefusalsLeaveNoTarget) {
    put(file("one.csv"), "1,a\r\n");
    put(file("two.csv"), "1,b\r\n");
    // A null reason marks a case that is expected to succeed rather than be refused.
    struct Case { std::vector<std::string> args; const char* reason; };
    const Case cases[] = {
        {{"--one-only", "--key1", "F1", "--key2", "F1", "--result", "表一.F1,表二.F2"}, "结果表中不能含表二的数据列"},
        {{"--common", "--key1", "无此列", "--key2", "F1"}, "无此列"},
        {{"--common", "--key1", "F1", "--key2", "F1", "--delimiter", ""}, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // Appends source one, source two and the target, in that order, after the options.
        for (const char* name : {"one.csv", "two.csv", "out.csv"}) args.push_back(file(name));
        const int code = cli(args);
        if (!c.reason) {
            EXPECT_EQ(code, 0) << err_;  // a csv ignores the delimiter, as the page does
            // Removing the target here keeps the fs::exists check of any later refused case from
            // seeing this run's file.
            fs::remove(file("out.csv"));
            continue;
        }
        EXPECT_EQ(code, 1);
        EXPECT_EQ(out_, "");
        // rfind with position 0 only matches at the very start, so this checks that err_ begins
        // with "error: ".
        EXPECT_EQ(err_.rfind("error: ", 0), 0u) << err_;
        EXPECT_NE(err_.find(c.reason), std::string::npos) << err_;
        // The refusal must be a single line, with no usage text after it.
        EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
        EXPECT_FALSE(fs::exists(file("out.csv")));
    }
    // A missing second source is refused with exit code 1.
    EXPECT_EQ(cli({"--common", "--key1", "F1", "--key2", "F1", file("one.csv"), file("missing.csv"), file("o.csv")}), 1);
    // A .doc target is refused, and the message names it.
    EXPECT_EQ(cli({"--common", "--key1", "F1", "--key2", "F1", file("one.csv"), file("two.csv"), file("o.doc")}), 1);
    EXPECT_NE(err_.find("o.doc"), std::string::npos);
    // x.mdb does not exist in the folder, so the first source cannot be opened.
    EXPECT_EQ(cli({"--common", "--key1", "F1", "--key2", "F1", file("x.mdb"), file("two.csv"), file("o.csv")}), 1);
    // None of the refused runs may leave its target behind.
    for (const char* name : {"o.csv", "o.doc"}) EXPECT_FALSE(fs::exists(file(name)));
}

// The second text file is counted while the first is imported: whichever files are bad, the
// error is the first bad file's, as when they were read one after the other.
TEST_F(CompareCommand, TextSourceErrorsComeInSourceOrder) {
    put(file("good.csv"), "1,a\r\n");
    put(file("open quote.csv"), "1,\"never closed\r\n");
    // The explicit length 5 keeps the NUL byte; built from the literal alone, the string would
    // stop before it.
    put(file("binary.csv"), std::string("1,\0\r\n", 5));
    struct Case { const char* one; const char* two; const char* named; const char* not_named; };
    // The first two rows swap the two bad files and expect whichever comes first to be named; the
    // last two pair a good file with a bad one in either position.
    const Case cases[] = {
        {"open quote.csv", "binary.csv", "open quote.csv", "binary.csv"},
        {"binary.csv", "open quote.csv", "binary.csv", "open quote.csv"},
        {"good.csv", "binary.csv", "binary.csv", "open quote.csv"},
        {"open quote.csv", "good.csv", "open quote.csv", "binary.csv"},
    };
    for (const Case& c : cases) {
        // Labels any failure with the pair of files, since all four cases share the same
        // assertions.
        SCOPED_TRACE(std::string(c.one) + " / " + c.two);
        EXPECT_EQ(cli({"--common", "--key1", "F1", "--key2", "F1", file(c.one), file(c.two), file("o.csv")}), 1);
        EXPECT_NE(err_.find(c.named), std::string::npos) << err_;
        // The bad file that is not to blame must not appear in the message, even when it was also
        // given.
        EXPECT_EQ(err_.find(c.not_named), std::string::npos) << err_;
        EXPECT_FALSE(fs::exists(file("o.csv")));
    }
}

// Every column of a wide text file is compared and saved: nothing is cut at 255 columns. A kind
// of file that holds fewer columns than the result is refused, not written short.
TEST_F(CompareCommand, TextFilesWiderThan255ColumnsKeepEveryColumn) {
    std::string row_one, row_two;
    for (int i = 1; i <= 300; ++i) {
        // Both rows share the key "k1" in column 1, so the single records match; the other 299
        // columns are a2..a300 and b2..b300, telling the two files apart.
        row_one += (i > 1 ? "," : "") + std::string(i == 1 ? "k" : "a") + std::to_string(i);
        row_two += (i > 1 ? "," : "") + std::string(i == 1 ? "k" : "b") + std::to_string(i);
    }
    put(file("one.csv"), row_one + "\r\n");
    put(file("two.csv"), row_two + "\r\n");
    ASSERT_EQ(cli({"--common", "--key1", "F1", "--key2", "F1", file("one.csv"), file("two.csv"), file("all.csv")}), 0)
        << err_;
    const std::string all = get(file("all.csv"));
    const std::string header = all.substr(0, all.find("\r\n"));
    // With no --result both files' columns are written, 300 + 300 = 600, which gives 599 commas in
    // the header.
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), 599) << header.substr(0, 200);
    // Table one's last column, a300, is directly followed by table two's first column, k1, so no
    // column was dropped at the boundary.
    EXPECT_NE(all.find("\"a300\",\"k1\""), std::string::npos);
    EXPECT_NE(all.find("\"b300\"\r\n"), std::string::npos);

    // Selects columns past 255 from each side; the expected row is a300 from one.csv and b299 from
    // two.csv.
    ASSERT_EQ(cli({"--common", "--key1", "F1", "--key2", "F1", "--result", "表一.F300,表二.F299", file("one.csv"),
                   file("two.csv"), file("last.csv")}),
              0)
        << err_;
    EXPECT_EQ(get(file("last.csv")), "\"F300\",\"F299\"\r\n\"a300\",\"b299\"\r\n");

    // An .xls target cannot hold 600 columns, so the run must fail, naming the count, and write
    // nothing.
    EXPECT_EQ(cli({"--common", "--key1", "F1", "--key2", "F1", file("one.csv"), file("two.csv"), file("all.xls")}), 1);
    EXPECT_NE(err_.find("600 columns"), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(file("all.xls")));
}

// Sources in a folder this run may not write to: their settings are kept for the run, so they
// read as the page reads them (the first line is data); a schema.ini whose sections already
// say so is not written at all.
TEST_F(CompareCommand, TextSourcesInAReadOnlyFolder) {
    fs::create_directories(dir_ / "ro");
    fs::create_directories(dir_ / "out");
    // Both files begin with a line of names, but without --header these lines are compared as
    // data: 编号 matches 编号 on F1 and 1 matches 1, giving two records.
    put(file("ro/one.csv"), "编号,名称\r\n1,a\r\n");
    put(file("ro/two.txt"), "编号|数量\r\n1|5\r\n");
    const std::vector<std::string> args = {"--common", "--key1", "F1", "--key2", "F1", "--delimiter", "|",
                                           "--result", "表一.F2,表二.F2", file("ro/one.csv"), file("ro/two.txt")};
    const std::string expected =
        encode_for_writing("\"表一.F2\",\"表二.F2\"\r\n\"名称\",\"数量\"\r\n\"a\",\"5\"\r\n");
    {
        testing_support::FailingFileSystem failing;
        // Every write into "ro" is refused, while "out" stays writable for the target.
        failing.read_only_folder((dir_ / "ro").string());
        const ScopedFileSystem scope(failing);
        std::vector<std::string> run = args;
        run.push_back(file("out/r.csv"));
        ASSERT_EQ(cli(run), 0) << err_;
        // A positive count shows the run did try to write into the read-only folder and still
        // finished with exit code 0.
        EXPECT_GT(failing.injected(), 0);
    }
    EXPECT_EQ(get(file("out/r.csv")), expected);
    // The refused write must not have left a schema.ini in the source folder.
    EXPECT_FALSE(fs::exists(file("ro/schema.ini")));

    std::vector<std::string> run = args;
    run.push_back(file("out/written.csv"));
    // Without the fault this run is free to write its schema.ini into "ro"; its contents are kept
    // for the checks below.
    ASSERT_EQ(cli(run), 0) << err_;
    const std::string sections = get(file("ro/schema.ini"));
    testing_support::FailingFileSystem failing;
    failing.read_only_folder((dir_ / "ro").string());
    const ScopedFileSystem scope(failing);
    run.back() = file("out/again.csv");
    ASSERT_EQ(cli(run), 0) << err_;
    // With schema.ini already holding the right sections, the run must attempt no write at all in
    // "ro".
    EXPECT_EQ(failing.injected(), 0) << "nothing was to be written there";
    EXPECT_EQ(get(file("out/again.csv")), expected);
    EXPECT_EQ(get(file("ro/schema.ini")), sections);
}

// Workbooks with a header row, saved as an Excel 2007 workbook; the window's work database is
// never touched, and the command's own run directory is gone afterwards.
TEST_F(CompareCommand, WorkbooksIntoAWorkbookBesideTheWindowsWorkFiles) {
    // The window's work database sits in the run directory set up by SetUp, so the test can check
    // it is never touched.
    const fs::path window_db = dir_ / "window" / "结果表.mdb";
    ASSERT_TRUE(engine::create_work_database(window_db).is_ok());
    engine::Connection c;
    ASSERT_TRUE(c.open_path(window_db).is_ok());
    ASSERT_TRUE(c.execute("create table 表一 (编号 varchar(10), 名称 varchar(10))").is_ok());
    ASSERT_TRUE(c.execute("insert into 表一 values ('1', 'a'), ('2', 'b')").is_ok());
    // The sheet name holds a space and a dollar sign, and inside_brackets is applied to the path
    // so it can sit inside the bracketed connect string.
    ASSERT_TRUE(c.execute("SELECT * INTO [Excel 8.0;DATABASE=" + exchange::inside_brackets(file("one.xls")) + "].[客户 $1] FROM 表一").is_ok());
    ASSERT_TRUE(c.execute("SELECT * INTO [Excel 8.0;DATABASE=" + exchange::inside_brackets(file("two.xls")) + "].[Sheet1] FROM 表一").is_ok());
    // The connection is closed before the database's bytes are taken as the reference.
    c.close();
    const std::string window_bytes = get(window_db.string());
    // The command's run directory lies in the temporary folder: here, a folder of this test's own.
    const fs::path tmp = dir_ / "tmp";
    fs::create_directories(tmp);
    // Points TMPDIR at a folder of this test's own, so its emptiness at the end shows the command
    // removed its run directory.
    const TmpdirScope tmpdir(tmp);

    // --header makes 编号 a column name in both workbooks, and --sheet1 picks the oddly named sheet
    // of one.xls.
    ASSERT_EQ(cli({"--common", "--header", "--key1", "编号", "--key2", "编号", "--sheet1", "客户 $1",
                   "--result", "表一.名称,表二.编号", file("one.xls"), file("two.xls"), file("r.xlsx")}),
              0)
        << err_;
    std::vector<std::string> sheets;
    ASSERT_TRUE(exchange::list_excel_sheets(file("r.xlsx"), sheets).is_ok());
    // The result workbook must hold exactly these two sheets, in this order.
    EXPECT_EQ(sheets, (std::vector<std::string>{"结果见表二", "表一表二共有数"}));
    EXPECT_EQ(get(window_db.string()), window_bytes);
    // The command must leave the process's run directory as it found it.
    EXPECT_EQ(workdb::run_directory(), dir_ / "window");
    EXPECT_TRUE(fs::is_empty(tmp));
}

}  // namespace
}  // namespace tabulon::cli
