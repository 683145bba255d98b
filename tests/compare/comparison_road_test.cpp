// The comparison road through the routines, without a window: sources of every kind imported,
// compared, saved to every kind, and read back by other programs. Paths hold "]", "[", "'",
// ";", blanks and characters beyond the BMP; sheets hold blanks and "$".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/scratch_folder.h"
#include "compare/comparison.h"
#include "compare/support/saved_table.h"
#include "compare/support/source_files.h"
#include "exchange/import_table.h"
#include "exchange/table_columns.h"
#include "workdb/work_database.h"

namespace tabulon::compare {
namespace {

namespace fs = std::filesystem;
using compare_testing::Cells;
using compare_testing::Rows;
using compare_testing::SavedFile;

// Keys equal in any letter case (a/A/a against a/A: 2 x 3 rows), Nulls that match nothing.
const std::vector<Cells> kOne = {{"a", "1"}, {"A", "2"}, {std::nullopt, "3"}, {"b", "4"}, {"c", "5"}};
// Common rows: a and A in kOne each meet a, A and a here, giving 6 rows. b meets B, giving 7 in
// all. The Null key meets nothing.
const std::vector<Cells> kTwo = {{"a", "10"}, {"A", "11"}, {"a", "12"}, {std::nullopt, "13"}, {"B", "15"}, {"d", "14"}};

// two_without_one breaks out of the switch to the final return. A Null key is read back as the
// empty string.
Rows expected_rows(Comparison comparison) {
    switch (comparison) {
    case Comparison::common_rows:
        return {{"a", "1", "a", "10"}, {"a", "1", "A", "11"}, {"a", "1", "a", "12"}, {"A", "2", "a", "10"},
                {"A", "2", "A", "11"}, {"A", "2", "a", "12"}, {"b", "4", "B", "15"}};
    case Comparison::one_without_two: return {{"", "3"}, {"c", "5"}};
    case Comparison::two_without_one: break;
    }
    return {{"", "13"}, {"d", "14"}};
}

// Saved tables are compared as sorted rows, so the order a reader returns does not matter.
Rows sorted(Rows rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

class ComparisonRoad : public ::testing::Test {
protected:
    void SetUp() override {
        // The work database goes in its own run folder, apart from the source and target folders
        // the checks walk.
        fs::create_directories(root_ / "run");
        workdb::set_run_directory(root_ / "run");
        sources_ = root_ / "src [1]; it's 😀]";
        targets_ = root_ / "out ]['; 😀";
        fs::create_directories(sources_);
        fs::create_directories(targets_);
    }
    void TearDown() override { workdb::set_run_directory(fs::current_path()); }

    std::string source_path(const std::string& stem, const std::string& kind) {
        return (sources_ / (stem + "." + kind)).string();
    }

    // Writes and imports one table; gives its key column.
    std::string load(const std::string& table, const std::string& kind, const std::string& path,
                     const std::vector<Cells>& rows, const std::string& key_type = "varchar(20)") {
        // Access sources store their rows in a sheet named "客户 表"; every other kind uses "数据 $1".
        const std::string sheet = kind == "mdb" ? "客户 表" : "数据 $1";
        EXPECT_TRUE(compare_testing::write_source(kind, path, sheet, rows, key_type).is_ok()) << path;
        // The bytes are recorded right after writing, so expect_sources_unchanged can catch any
        // later change made by import, comparison or save.
        originals_.emplace_back(path, compare_testing::file_bytes(path));
        // Text files are imported with "|" as the delimiter and their key is F1. Every other kind
        // is read through its sheet, and the key is its K column.
        if (kind == "csv" || kind == "txt") {
            auto r = exchange::import_text_table(table, "2", path, "|", nullptr);
            EXPECT_TRUE(r.import.is_ok()) << r.import.to_string();
            EXPECT_TRUE(r.schema_ini.is_ok()) << r.schema_ini.to_string();
            return "F1";
        }
        Status st = exchange::import_table(table, kind, path, sheet, true, nullptr);
        EXPECT_TRUE(st.is_ok()) << st.to_string();
        return "K";
    }

    // Every column is qualified as "table.column", the form the result column list takes.
    std::vector<std::string> columns_of(const std::string& table, workdb::EngineKind engine) {
        std::vector<std::string> out;
        for (const std::string& c : exchange::list_columns(engine, table)) out.push_back(table + "." + c);
        return out;
    }

    void expect_sources_unchanged() {
        for (const auto& [path, bytes] : originals_)
            EXPECT_EQ(compare_testing::file_bytes(path), bytes) << path << " changed";
    }

    // rfind(prefix, 0) only finds the prefix at position 0. A non-npos result therefore means a
    // name starting with ".tabulon-save" is still in the folder.
    void expect_no_stage_left(const fs::path& folder) {
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().rfind(".tabulon-save", 0), std::string::npos)
                << entry.path();
    }

    // root_ depends on scratch_, which is declared first, so it is constructed first.
    testing_support::ScratchFolder scratch_{"tabulon-road"};
    const fs::path root_ = scratch_.path();
    fs::path sources_, targets_;
    std::vector<std::pair<std::string, std::string>> originals_;
};

struct RoadCase {
    const char* source_kind;
    const char* target_kind;
    Comparison comparison;
};

// Every source kind and every target kind at least once, every comparison twice. An .xlsx
// source works in the ACE database, whose only target is an Excel 2007 workbook.
const RoadCase kRoads[] = {
    {"xls", "csv", Comparison::common_rows},       {"xlsx", "xlsx", Comparison::common_rows},
    {"mdb", "xls", Comparison::one_without_two},   {"dbf", "mdb", Comparison::two_without_one},
    {"csv", "dbf", Comparison::one_without_two},   {"txt", "txt", Comparison::two_without_one},
    {"dbf", "xls", Comparison::common_rows},       {"csv", "mdb", Comparison::common_rows},
};

TEST_F(ComparisonRoad, EverySourceKindToEveryTargetKindReadBackByOtherPrograms) {
    std::string missing;
    // The read-back needs external readers; without them the whole test is skipped rather than
    // failed.
    if (!compare_testing::have_readers(missing)) GTEST_SKIP() << "missing:" << missing;
    std::vector<SavedFile> saved;
    std::vector<Comparison> comparisons;
    int n = 0;
    for (const RoadCase& road : kRoads) {
        const std::string kind = road.source_kind;
        SCOPED_TRACE(kind + " -> " + road.target_kind);
        // Each road starts from an empty work database, so both tables can be imported again under
        // the same names.
        workdb::delete_work_files();
        // n makes each road's file names distinct within the shared source folder.
        const std::string k1 = load("表一", kind, source_path("one 😀" + std::to_string(n), kind), kOne);
        const std::string k2 = load("表二", kind, source_path("two's;" + std::to_string(n), kind), kTwo);
        const workdb::EngineKind engine = exchange::import_engine(kind);
        std::vector<std::string> columns;
        // table one's columns are left out of two_without_one, and table two's out of
        // one_without_two; common_rows takes both.
        if (road.comparison != Comparison::two_without_one) columns = columns_of("表一", engine);
        if (road.comparison != Comparison::one_without_two)
            for (const std::string& c : columns_of("表二", engine)) columns.push_back(c);
        // n is incremented here, after the two loads have used its current value.
        const std::string target = (targets_ / ("结果 " + std::to_string(n++) + "." + road.target_kind)).string();
        const ComparisonResult r = run_comparison(engine, road.comparison, columns, k1, k2, target, nullptr);
        ASSERT_TRUE(r.status.is_ok()) << r.status.to_string();
        EXPECT_TRUE(r.exported.handled);
        EXPECT_EQ(r.rows, int64_t(expected_rows(road.comparison).size()));
        saved.push_back({target, road.target_kind, result_table_name(road.comparison)});
        comparisons.push_back(road.comparison);
        expect_sources_unchanged();
    }
    // Only after every road is saved is the target folder checked for leftover staging files.
    expect_no_stage_left(targets_);
    std::vector<Rows> read;
    std::string error;
    // Every saved file is read back in one call; read[i] matches saved[i].
    ASSERT_TRUE(compare_testing::read_saved_tables(saved, read, error)) << error;
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(sorted(read[i]), sorted(expected_rows(comparisons[i]))) << saved[i].path;
}

TEST_F(ComparisonRoad, NumberKeysMatchTextKeysThatReadAsTheSameNumber) {
    // The dbf key is a double while the csv key is text. 1001 matches "1001" and "abc" matches
    // nothing, so the result is one row, x and p.
    const std::string k1 = load("表一", "dbf", source_path("numbers", "dbf"), {{"1001", "x"}, {"1002", "y"}}, "double");
    const std::string k2 = load("表二", "csv", source_path("texts", "csv"), {{"1001", "p"}, {"abc", "q"}});
    const std::string target = (targets_ / "共有.csv").string();
    const ComparisonResult r = run_comparison(workdb::EngineKind::jet, Comparison::common_rows,
                                              {"表一.V", "表二.F2"}, k1, k2, target, nullptr);
    ASSERT_TRUE(r.status.is_ok()) << r.status.to_string();
    std::vector<Rows> read;
    std::string error;
    // A csv result is read with an empty table name, as the rerun tests read theirs.
    ASSERT_TRUE(compare_testing::read_saved_tables({{target, "csv", ""}}, read, error)) << error;
    EXPECT_EQ(read[0], (Rows{{"x", "p"}}));
    expect_sources_unchanged();
}

}  // namespace
}  // namespace tabulon::compare
