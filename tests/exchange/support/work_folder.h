#pragma once
// A fresh folder for one test, made the run directory (the work databases lie there) while the
// test runs, and removed afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "workdb/work_database.h"
#include "common/untouched_sources.h"

namespace tabulon::exchange_testing {

class WorkFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tabulon-exchange-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        std::filesystem::create_directories(root_ / "run");
        workdb::set_run_directory(root_ / "run");
    }
    void TearDown() override {
        workdb::set_run_directory(std::filesystem::current_path());
        testing_support::check_sources_now();  // while the test's sources are still there
        std::filesystem::remove_all(root_);
    }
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

    std::filesystem::path root_;
};

}  // namespace tabulon::exchange_testing
