// What run_comparison guarantees beyond the statements: a second run exports its own result,
// the current keys are indexed, a refusal saves nothing and says why, long work reports.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "common/scratch_folder.h"
#include "compare/comparison.h"
#include "compare/support/source_files.h"
#include "engine/connection.h"
#include "exchange/import_table.h"
#include "workdb/work_database.h"

namespace tabulon::compare {
namespace {

namespace fs = std::filesystem;
using workdb::EngineKind;

class ComparisonRerun : public ::testing::Test {
protected:
    void SetUp() override {
        // The run directory is set before the two imports so that the work database they create
        // lands in the scratch folder. TearDown points it back at the current path.
        workdb::set_run_directory(root_);
        // Table one gets F1 = 1,2,3 and F2 = a,b,c. Table two gets F1 = 1,b and F2 = x,b. The
        // tests below work out their expected rows from these values.
        put("one.csv", "1,a\r\n2,b\r\n3,c\r\n");
        put("two.csv", "1,x\r\nb,b\r\n");
        ASSERT_TRUE(exchange::import_text_table("表一", "2", path("one.csv"), "", nullptr).import.is_ok());
        ASSERT_TRUE(exchange::import_text_table("表二", "2", path("two.csv"), "", nullptr).import.is_ok());
    }
    void TearDown() override { workdb::set_run_directory(fs::current_path()); }
    std::string path(const std::string& name) const { return (root_ / name).string(); }
    void put(const std::string& name, const std::string& bytes) const {
        // Binary mode keeps the "\r\n" line ends byte for byte.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const { return compare_testing::file_bytes(path(name)); }
    ComparisonResult run(Comparison c, const std::vector<std::string>& columns, const std::string& k1,
                         const std::string& k2, const std::string& target,
                         const exchange::Progress& progress = nullptr) const {
        // Every run in this fixture uses the Jet work database and saves its target inside the
        // scratch folder.
        return run_comparison(EngineKind::jet, c, columns, k1, k2, path(target), progress);
    }
    // The columns idx1 covers, as SQLite stores the index.
    std::string idx1_definition() const {
        engine::Connection c;
        EXPECT_TRUE(c.open_path(workdb::database_path(EngineKind::jet, workdb::kWorkBase)).is_ok());
        sqlite3_stmt* stmt = nullptr;
        std::string sql;
        sqlite3_prepare_v2(c.handle(), "SELECT sql FROM sqlite_schema WHERE type = 'index' AND name LIKE '%idx1%'",
                           -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) sql += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return sql;
    }

    // scratch_ is declared before root_ because root_ is initialised from scratch_.path(); members
    // are built in declaration order.
    testing_support::ScratchFolder scratch_{"tabulon-rerun"};
    const fs::path root_ = scratch_.path();
};

TEST_F(ComparisonRerun, ASecondRunExportsItsOwnResultOnItsOwnKeys) {
    // On F1, only key 1 appears in table two, so rows 2 and 3 remain.
    ASSERT_TRUE(run(Comparison::one_without_two, {"表一.F1"}, "F1", "F1", "first.csv").status.is_ok());
    EXPECT_EQ(get("first.csv"), "\"F1\"\r\n\"2\"\r\n\"3\"\r\n");
    EXPECT_NE(idx1_definition().find("F1"), std::string::npos) << idx1_definition();
    // Other columns and other keys, without a reset: the new result, the new index.
    const ComparisonResult second = run(Comparison::one_without_two, {"表一.F2"}, "F2", "F2", "second.csv");
    ASSERT_TRUE(second.status.is_ok()) << second.status.to_string();
    EXPECT_EQ(second.rows, 2);
    EXPECT_EQ(get("second.csv"), "\"F2\"\r\n\"a\"\r\n\"c\"\r\n");
    EXPECT_NE(idx1_definition().find("F2"), std::string::npos) << idx1_definition();
}

TEST_F(ComparisonRerun, ARefusedStatementSavesNothingAndSaysWhy) {
    // kept.csv already exists, so the test can check that a refused run leaves an existing target
    // untouched.
    put("kept.csv", "old");
    struct Case { std::vector<std::string> columns; const char* k1; const char* reason; };
    // Each case fails at a different step: an unknown key column when the index is built, an
    // unknown column F9 in the comparison, and an unknown table 表三. The reason text must appear in
    // the status message.
    const Case cases[] = {
        {{"表一.F1"}, "无此列", "无此列"},          // the index
        {{"表一.F9"}, "F1", "F9"},                  // the comparison
        {{"表三.F1"}, "F1", "表三"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Each refusal is tried against a target that does not exist and against one that does.
        for (const char* target : {"new.csv", "kept.csv"}) {
            const ComparisonResult r = run(Comparison::common_rows, c.columns, c.k1, "F1", target);
            EXPECT_FALSE(r.status.is_ok());
            EXPECT_NE(r.status.message().find(c.reason), std::string::npos) << r.status.to_string();
        }
        EXPECT_FALSE(fs::exists(path("new.csv")));
        EXPECT_EQ(get("kept.csv"), "old");
    }
    // No work database: the reason, nothing created.
    workdb::set_run_directory(root_ / "empty");
    EXPECT_FALSE(run(Comparison::common_rows, {"表一.F1"}, "F1", "F1", "new.csv").status.is_ok());
    EXPECT_FALSE(fs::exists(path("new.csv")));
}

TEST_F(ComparisonRerun, AKindNotWrittenIsNotHandled) {
    // A .doc target is not an export kind. The run still succeeds, but exported.handled stays
    // false and no file is written.
    const ComparisonResult r = run(Comparison::common_rows, {"表一.F1"}, "F1", "F1", "r.doc");
    EXPECT_TRUE(r.status.is_ok());
    EXPECT_FALSE(r.exported.handled);
    EXPECT_FALSE(fs::exists(path("r.doc")));
}

TEST_F(ComparisonRerun, EachStepIsReportedInTheUsersWords) {
    std::vector<std::string> steps;
    // Consecutive reports of the same step are collapsed, so steps records each phase once, in
    // order.
    const exchange::Progress progress = [&](std::string_view step, int64_t) {
        if (steps.empty() || steps.back() != step) steps.emplace_back(step);
    };
    ASSERT_TRUE(run(Comparison::common_rows, {"表一.F1", "表二.F2"}, "F1", "F1", "r.csv", progress).status.is_ok());
    EXPECT_EQ(steps, (std::vector<std::string>{"建立索引", "对比", "保存"}));
}

// Column names with blanks and "]" (a header row can give any text) reach the statements
// bracketed, so they compare and save like any other.
TEST_F(ComparisonRerun, ColumnNamesWithBlanksAndBrackets) {
    // Both imported tables are replaced with columns named with a blank and with "]" (written "]]"
    // inside brackets). The connection is closed before run_comparison opens the database itself.
    engine::Connection c;
    ASSERT_TRUE(c.open_path(workdb::database_path(EngineKind::jet, workdb::kWorkBase)).is_ok());
    for (const char* table : {"表一", "表二"}) {
        ASSERT_TRUE(c.execute(std::string("drop table ") + table).is_ok());
        ASSERT_TRUE(c.execute(std::string("create table ") + table + " ([客户 编号] varchar(5), [a]]b] varchar(5))").is_ok());
    }
    ASSERT_TRUE(c.execute("insert into 表一 values ('k1', 'x'), ('k2', 'y')").is_ok());
    ASSERT_TRUE(c.execute("insert into 表二 values ('K1', 'z')").is_ok());
    c.close();
    const ComparisonResult r =
        run(Comparison::common_rows, {"表一.a]b", "表二.客户 编号"}, "客户 编号", "a]b", "r.csv");
    ASSERT_TRUE(r.status.is_ok()) << r.status.to_string();
    EXPECT_EQ(r.rows, 0);
    const ComparisonResult same_keys =
        run(Comparison::one_without_two, {"表一.a]b"}, "客户 编号", "客户 编号", "r2.csv");
    ASSERT_TRUE(same_keys.status.is_ok()) << same_keys.status.to_string();
    EXPECT_EQ(get("r2.csv"), "\"a]b\"\r\n\"y\"\r\n");
}

}  // namespace
}  // namespace tabulon::compare
