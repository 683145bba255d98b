// What the shell tells the user: failures on standard error only (a redirected dump stays a
// clean CSV file), refusals that name the option at fault, the way to an Access file, and the
// manual page's own example, run as written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/support/run_cli.h"
#include "common/scratch_folder.h"

namespace tabulon::cli {
namespace {

namespace fs = std::filesystem;

// The working folder changed while the scope lasts (the example names its files relatively).
class WorkingFolder {
public:
    // Remembers the current folder before switching, so the destructor can go back to it; the
    // working folder belongs to the whole process, so a test that skipped the restore would leave
    // later tests in the scratch folder.
    explicit WorkingFolder(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
    ~WorkingFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

// A command line as a shell splits it: words at blanks, "..." one word.
std::vector<std::string> shell_words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, in_word = false;
    for (char ch : line) {
        // A quote mark only toggles quoting and is never kept, but it still marks a word as
        // started, so `a "" b` gives {"a", "", "b"}: the empty quotes become an empty word.
        if (ch == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (ch == ' ' && !quoted) {
            // A blank outside quotes ends the word. Because in_word is false after the first
            // blank, a run of blanks such as "a  b" gives {"a", "b"} and no empty words in
            // between.
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += ch;
            in_word = true;
        }
    }
    // The last word has no blank after it to end it, so it is added here.
    if (in_word) words.push_back(word);
    return words;
}

// The lines of the manual page's last example, its roff escapes undone.
std::vector<std::string> last_example() {
    // The manual page's source is found through TABULON_SOURCE_DIR, so the test reads the page as
    // it stands in the source tree.
    std::ifstream page(fs::path(std::getenv("TABULON_SOURCE_DIR")) / "dist" / "tabulon-cli.1.in");
    std::vector<std::string> lines, block;
    bool inside = false;
    for (std::string line; std::getline(page, line);) {
        // Each no-fill block starts empty, so command lines of an earlier block are not carried
        // into a later one.
        if (line == ".nf") { inside = true; block.clear(); continue; }
        // Each closed block replaces the result, so the last .nf/.fi block on the page wins even
        // if it held no command lines; an empty result then fails the size check in the test.
        if (line == ".fi") { inside = false; lines = block; continue; }
        // rfind with position 0 is a starts-with test: only lines that are commands are kept.
        if (!inside || line.rfind("tabulon-cli ", 0) != 0) continue;
        // Drops the backslash of every roff "\-" escape, so "\-\-full" becomes "--full". The
        // search restarts from the front after each erase.
        for (size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
        block.push_back(line);
    }
    return lines;
}

class Messages : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    // Each test gets its own folder, named from this prefix.
    testing_support::ScratchFolder dir_{"tabulon-cli-messages"};
};

TEST_F(Messages, FailuresGoToStandardErrorOnly) {
    // The first source exists, so compare's failure below comes from the absent second source.
    std::ofstream(dir_ / "one.csv") << "1,a\r\n";
    const std::string db = at("w.db");
    // The work database and its table t exist first, so each failing sql, fields and dump case
    // below fails on its own statement or name and not on a missing database.
    ASSERT_EQ(run_cli({"sql", db, "create table t (a long)"}).code, 0);
    // Each case is valid usage that fails only when run: an unknown column, a folder that does not
    // exist, an absent table, a .doc name, a missing source. Each must exit 1, not 2.
    const std::vector<std::vector<std::string>> failing = {
        {"sql", db, "select nothing from t"},
        {"sql", at("no folder/w.db"), "create table t (a long)"},
        {"fields", db, "absent"},
        {"dump", db, "absent"},
        {"tables", at("a.doc")},
        {"blank", "mdb", at("no folder/b.mdb")},
        {"compare", "--common", "--key1", "F1", "--key2", "F1", at("one.csv"), at("absent.csv"), at("o.csv")},
        {"dedupe", "--full", at("absent.csv"), at("o.csv")},
    };
    for (const auto& args : failing) {
        SCOPED_TRACE(args[0] + " " + args.back());
        const CliRun r = run_cli(args);
        EXPECT_EQ(r.code, 1);
        // Nothing at all on standard output, so a dump redirected to a file cannot pick up part of
        // an error.
        EXPECT_EQ(r.out_only, "");
        // rfind at position 0 checks that standard error starts with "error: ".
        EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
    }
}

TEST_F(Messages, AnEmptyOrBrokenValueIsRefusedByItsOptionsName) {
    // These files are never created. An exit of 2 with the option named therefore shows the
    // options were judged before any source was touched.
    const std::string c1 = at("one.csv"), c2 = at("two.csv"), out = at("o.csv");
    const struct {
        std::vector<std::string> args;
        const char* option;
    } cases[] = {
        {{"compare", "--common", "--key1", "F1", "--key2", "F1", "--result", "", c1, c2, out}, "--result"},
        {{"compare", "--common", "--key1", "F1", "--key2", "F1", "--result", "表一.F1,", c1, c2, out}, "--result"},
        {{"compare", "--common", "--key1", "", "--key2", "F1", c1, c2, out}, "--key1"},
        {{"compare", "--common", "--key1", "F1", "--key2", "F1", "--key2", "F2", c1, c2, out}, "--key2"},
        {{"dedupe", "--field", "", c1, out}, "--field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const CliRun r = run_cli(c.args);
        EXPECT_EQ(r.code, 2);
        // The refusal starts with the program, the command and the option, e.g. "tabulon-cli
        // compare: --result".
        EXPECT_EQ(r.err.rfind("tabulon-cli " + c.args[0] + ": " + c.option, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
        // A refused command creates no target file.
        EXPECT_FALSE(fs::exists(out));
    }
}

// The target is written in a hidden folder beside it first; a refusal names the target the user
// gave, never that folder.
TEST_F(Messages, AFailedSaveNamesTheTargetNotWhereItWasStaged) {
    std::string wide;
    // Builds a header of 300 fields, "0,1,...,299", wider than the 256 the expected message quotes
    // for an .xls target.
    for (int i = 0; i < 300; ++i) wide += (i ? "," : "") + std::to_string(i);
    std::ofstream(dir_ / "wide.csv") << wide << "\r\n";
    const std::vector<std::vector<std::string>> cases = {
        {"compare", "--common", "--key1", "F1", "--key2", "F1", at("wide.csv"), at("wide.csv"), at("r.xls")},
        {"dedupe", "--full", at("wide.csv"), at("r.xls")},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        const CliRun r = run_cli(args);
        EXPECT_EQ(r.code, 1);
        // The message ends with the target's own path right after "256: ", on a line of its own.
        EXPECT_NE(r.err.find("256: " + at("r.xls") + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(".tabulon-"), std::string::npos) << r.err;
        // A failed save leaves no partial target behind.
        EXPECT_FALSE(fs::exists(at("r.xls")));
    }
}

TEST_F(Messages, AnAccessFileIsNoWorkDatabaseAndTheRefusalSaysHowToReachIt) {
    // The Access file comes from blank, so it is a real empty Access file.
    ASSERT_EQ(run_cli({"blank", "mdb", at("a.mdb")}).code, 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"sql", at("a.mdb"), "create table t (a long)"},
          std::vector<std::string>{"dump", at("a.mdb"), "t"}}) {
        const CliRun r = run_cli(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("is an Access file"), std::string::npos) << r.err;
        // The refusal spells out the bracketed [;DATABASE=path] prefix that reaches the Access
        // file from a work database, with the user's own path in it.
        EXPECT_NE(r.err.find("[;DATABASE=" + at("a.mdb") + "]"), std::string::npos) << r.err;
    }
}

TEST_F(Messages, TheManualPagesExampleRunsAsWritten) {
    const std::vector<std::string> example = last_example();
    // Four or more lines also catches a missing page or the wrong block, either of which gives too
    // few lines.
    ASSERT_GE(example.size(), 4u);
    // The example names its files relatively, so they are created in, and read from, the scratch
    // folder until the scope ends.
    const WorkingFolder here(dir_.path());
    std::string printed;
    for (const std::string& line : example) {
        std::vector<std::string> words = shell_words(line);
        // The leading "tabulon-cli" word is dropped, because run_cli takes the arguments that
        // follow the program's name.
        words.erase(words.begin());
        // This line of the example reads a workbook only the reader has, which does not exist
        // here.
        if (words == std::vector<std::string>{"tables", "客户.xls"}) continue;  // the user's own workbook
        const CliRun r = run_cli(words);
        EXPECT_EQ(r.code, 0) << line << "\n" << r.err;
        // out holds standard output followed by standard error, so anything printed is collected.
        printed += r.out;
    }
    // A dump's header and row, each ending in CRLF.
    EXPECT_NE(printed.find("姓名\r\n张三\r\n"), std::string::npos) << printed;
    // An "ok" line from sql, followed by a table name listed on the next line.
    EXPECT_NE(printed.find("ok\n名单\n"), std::string::npos) << printed;
}

}  // namespace
}  // namespace tabulon::cli
