#pragma once
// A change report run on files a test writes into a folder of its own, with a run directory of
// its own for the work database, and the saved reports read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "diff/diff_files.h"

namespace tabulon::diff {

using CsvRows = std::vector<std::vector<std::string>>;

class DiffScenario : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    void put(const std::string& name, const std::string& bytes) const;
    // A job from old.csv to new.csv (as put) with a header row, keyed on keys.
    DiffFilesJob csv_job(const std::vector<std::string>& keys, const std::string& target) const;
    Status run(const DiffFilesJob& job);
    // "新增 1，删除 0，..." of the last run, as the command prints it.
    std::string counts_line() const;

    std::filesystem::path dir_;
    DiffCounts counts_;
};

// A report csv file read back: GB18030 decoded, every line split into its fields.
CsvRows read_csv_report(const std::string& path);

}  // namespace tabulon::diff
