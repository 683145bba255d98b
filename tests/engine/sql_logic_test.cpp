// Runs every statement test file under tests/sql, once as written and once through the AST
// printer (parse, print, run the printed text).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/support/sql_logic.h"

namespace tabulon::testing {
namespace {

// Finds the root in TABULON_SOURCE_DIR, then the build's default, then the current folder, and
// gathers every .test file beneath it. With the error_code form, a missing root gives an empty
// list instead of throwing, and sorting keeps the case order stable from run to run.
std::vector<std::string> test_files() {
    const char* source = std::getenv("TABULON_SOURCE_DIR");
#ifdef TABULON_SOURCE_DIR_DEFAULT
    if (!source) source = TABULON_SOURCE_DIR_DEFAULT;
#endif
    std::filesystem::path root = std::filesystem::path(source ? source : ".") / "tests" / "sql";
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); ++it)
        if (it->path().extension() == ".test") files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Builds the case name from the parent folder and file stem: "sql/joins/left-outer.test" becomes
// "joins_left_outer". Each byte that is not a letter or digit, including each byte of a non-ASCII
// name, becomes '_', so gtest accepts the name.
std::string case_name(const std::string& path) {
    const std::filesystem::path p(path);
    std::string name = p.parent_path().filename().string() + "_" + p.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

class SqlLogic : public ::testing::TestWithParam<std::string> {};

void report(const std::string& file, const std::vector<SqlLogicFailure>& failures) {
    for (const SqlLogicFailure& f : failures) ADD_FAILURE() << file << ":" << f.line << ": " << f.message;
}

TEST_P(SqlLogic, AsWritten) { report(GetParam(), run_sql_logic_file(GetParam(), false)); }

// Passing true makes the runner parse each statement, print it and run the printed text.
TEST_P(SqlLogic, ThroughPrinter) { report(GetParam(), run_sql_logic_file(GetParam(), true)); }

INSTANTIATE_TEST_SUITE_P(Files, SqlLogic, ::testing::ValuesIn(test_files()),
                         [](const auto& info) { return case_name(info.param); });

// A wrong or missing root leaves no parameterized cases at all, so this test fails instead.
TEST(SqlLogicFiles, Present) { EXPECT_GT(test_files().size(), 5u); }

}  // namespace
}  // namespace tabulon::testing
