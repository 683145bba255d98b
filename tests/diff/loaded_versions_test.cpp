// The versions as the window loads them: one at a time, each read again replacing its earlier
// copy, each with its own header choice, compared for the counts alone (nothing written) and
// then with a report whose counts are the same.
#include <gtest/gtest.h>

#include <filesystem>

#include "diff/loaded_versions.h"
#include "diff/support/diff_scenario.h"

namespace tabulon::diff {
namespace {

namespace fs = std::filesystem;

class LoadedVersions : public DiffScenario {
protected:
    VersionSource csv(const std::string& name, bool header) const { return {{file(name), ""}, header, ","}; }
};

TEST_F(LoadedVersions, EachVersionReadOnItsOwnAndReadAgain) {
    put("old.csv", "工号,姓名\r\nA1,甲\r\nA2,乙\r\n");
    put("new.csv", "A1,丙\r\nA3,丁\r\n");   // no header row: F1, F2
    put("new2.csv", "工号,姓名\r\nA1,丙\r\nA3,丁\r\n");
    ASSERT_TRUE(load_version(Version::old_version, csv("old.csv", true), nullptr).is_ok());
    ASSERT_TRUE(load_version(Version::new_version, csv("new.csv", false), nullptr).is_ok());
    std::vector<std::string> names;
    ASSERT_TRUE(loaded_columns(Version::old_version, csv("old.csv", true), names).is_ok());
    EXPECT_EQ(names, (std::vector<std::string>{"工号", "姓名"}));
    ASSERT_TRUE(loaded_columns(Version::new_version, csv("new.csv", false), names).is_ok());
    EXPECT_EQ(names, (std::vector<std::string>{"F1", "F2"}));

    LoadedDiffJob job{csv("old.csv", true), csv("new.csv", false), {"工号"}, std::nullopt, {}, ""};
    DiffCounts counts;
    ColumnPlan plan;
    const Status missing = diff_loaded_versions(job, counts, plan, nullptr);
    EXPECT_FALSE(missing.is_ok());
    EXPECT_NE(missing.to_string().find("工号"), std::string::npos) << missing.to_string();

    // The new version read again, now with its header row, replaces the first copy.
    job.new_version = csv("new2.csv", true);
    ASSERT_TRUE(load_version(Version::new_version, job.new_version, nullptr).is_ok());
    const Status done = diff_loaded_versions(job, counts, plan, nullptr);
    ASSERT_TRUE(done.is_ok()) << done.to_string();
    EXPECT_EQ((std::vector<int64_t>{counts.added, counts.removed, counts.changed, counts.unchanged}),
              (std::vector<int64_t>{1, 1, 1, 0}));
    ASSERT_EQ(plan.compared.size(), 1u);
    EXPECT_EQ(plan.compared[0].name, "姓名");
    EXPECT_EQ(counts.changed_cells, std::vector<int64_t>{1});
}

TEST_F(LoadedVersions, CountsAloneWriteNothingAndAgreeWithTheReport) {
    put("old.csv", "工号,姓名\r\nA1,甲\r\nA2,乙\r\nA2,戊\r\n");
    put("new.csv", "工号,姓名\r\nA1,丙\r\nA3,丁\r\n");
    LoadedDiffJob job{csv("old.csv", true), csv("new.csv", true), {"工号"}, std::nullopt, {}, ""};
    ASSERT_TRUE(load_version(Version::old_version, job.old_version, nullptr).is_ok());
    ASSERT_TRUE(load_version(Version::new_version, job.new_version, nullptr).is_ok());
    DiffCounts alone, reported;
    ColumnPlan plan;
    ASSERT_TRUE(diff_loaded_versions(job, alone, plan, nullptr).is_ok());
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_TRUE(entry.path().filename() == "run" || entry.path().extension() == ".csv" ||
                    entry.path().filename() == "schema.ini")
            << entry.path();

    job.target = file("变化.csv");
    ASSERT_TRUE(diff_loaded_versions(job, reported, plan, nullptr).is_ok());
    EXPECT_EQ((std::vector<int64_t>{alone.added, alone.removed, alone.changed, alone.unchanged, alone.repeated}),
              (std::vector<int64_t>{reported.added, reported.removed, reported.changed, reported.unchanged,
                                    reported.repeated}));
    EXPECT_EQ(alone.changed_cells, reported.changed_cells);
    EXPECT_EQ(alone.repeated, 2);
    EXPECT_EQ(read_csv_report(job.target).size(), 1u + 1 + 0 + 1);  // header, 新增 A3, 修改 A1 姓名
}

// A target the program does not write, or one of the sources, is refused before anything runs.
TEST_F(LoadedVersions, RefusedTargets) {
    put("old.csv", "k\r\n1\r\n");
    put("new.csv", "k\r\n1\r\n");
    const VersionSource old_version = csv("old.csv", true), new_version = csv("new.csv", true);
    for (const std::string& target : {file("变化.txt"), file("变化.xls"), file("old.csv"), file("new.csv")}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(check_report_target(target, old_version, new_version).is_ok());
    }
    EXPECT_TRUE(check_report_target(file("变化.xlsx"), old_version, new_version).is_ok());
}

}  // namespace
}  // namespace tabulon::diff
