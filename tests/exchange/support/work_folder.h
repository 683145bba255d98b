#pragma once
// A fresh folder for one test, made the run directory (the work databases lie there) while the
// test runs, and removed afterwards with its sources checked (common/scratch_folder.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/scratch_folder.h"
#include "workdb/work_database.h"

namespace tabulon::exchange_testing {

class WorkFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root_ / "run");
        workdb::set_run_directory(root_ / "run");
    }
    void TearDown() override { workdb::set_run_directory(std::filesystem::current_path()); }
    std::string path(const std::string& name) const { return (root_ / name).string(); }
    static void put(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string get(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Nothing of a save step's stage left in folder.
    static int stages_left(const std::filesystem::path& folder) {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            n += entry.path().filename().string().rfind(".tabulon-save", 0) == 0;
        return n;
    }

    testing_support::ScratchFolder scratch_{"tabulon-exchange"};
    const std::filesystem::path root_ = scratch_.path();
};

}  // namespace tabulon::exchange_testing
