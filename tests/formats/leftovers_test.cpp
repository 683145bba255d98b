// Leftovers of killed writes: whose they are by their name, and the clean-up that removes those
// of processes that no longer run.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "common/failing_file_system.h"
#include "common/scratch_folder.h"
#include "formats/byte_source.h"
#include "formats/leftovers.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;

TEST(Leftovers, TheOwnerIsReadFromOurNamesOnly) {
    const struct {
        const char* name;
        long owner;
    } cases[] = {
        {"out.csv.tabulon-4242-0.tmp", 4242},
        {"结果.mdb.tabulon-17-compact3.tmp", 17},
        {"a.tabulon-1-x.tabulon-99-0.tmp", 99},
        {".tabulon-save-4242-123456", 4242},
        {".tabulon-save-4242-123456.tmp", 4242},
        {"out.csv.tabulon-4242-0.tmp.bak", 0},
        {"out.csv.tabulon-x-0.tmp", 0},
        {"out.csv.tabulon--0.tmp", 0},
        {"out.csv.tabulon-4242.tmp", 0},
        {".tabulon-compact-123456.tmp", 0},
        {".tabulon-save-x-1", 0},
        {"report.tmp", 0},
        {"tabulon-4242-0.tmp", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(leftover_owner(c.name), c.owner) << c.name;
}

class LeftoverFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const pid_t child = fork();
        if (child == 0) _exit(0);
        waitpid(child, nullptr, 0);
        dead_ = std::to_string(child);
    }
    void put(const std::string& name) { std::ofstream(dir_ / name) << "x"; }

    testing_support::ScratchFolder scratch_{"tabulon-leftovers"};
    const fs::path dir_ = scratch_.path();
    std::string dead_;  // the id of a process that has ended
};

TEST_F(LeftoverFolder, OnlyThoseOfEndedProcessesGo) {
    const std::string live = std::to_string(getppid());
    put("a.csv.tabulon-" + dead_ + "-0.tmp");
    put("b.mdb.tabulon-" + dead_ + "-aside0.tmp");
    fs::create_directories(dir_ / (".tabulon-save-" + dead_ + "-77") / "inner");
    put(".tabulon-save-" + dead_ + "-77/inner/结果.mdb");
    put("c.csv.tabulon-" + live + "-0.tmp");
    put("d.csv.tabulon-" + std::to_string(getpid()) + "-0.tmp");
    put("a.csv");
    put("notes.tmp");
    EXPECT_EQ(clean_leftovers(dir_.string()), 3);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a.csv", "c.csv.tabulon-" + live + "-0.tmp",
                                              "d.csv.tabulon-" + std::to_string(getpid()) + "-0.tmp",
                                              "notes.tmp"}));
}

// A killed process not yet collected by its parent (a zombie) writes nothing any more.
TEST_F(LeftoverFolder, AZombiesLeftoversGoToo) {
    const pid_t zombie = fork();
    if (zombie == 0) _exit(0);
    put("z.mdb.tabulon-" + std::to_string(zombie) + "-0.tmp");
    for (int i = 0; i < 200 && fs::exists(dir_ / ("z.mdb.tabulon-" + std::to_string(zombie) + "-0.tmp")); ++i) {
        clean_leftovers(dir_.string());  // until the child has ended
        usleep(10000);
    }
    EXPECT_TRUE(fs::is_empty(dir_));
    waitpid(zombie, nullptr, 0);
}

TEST_F(LeftoverFolder, OneThatCannotBeRemovedIsPassedOver) {
    put("a.csv.tabulon-" + dead_ + "-0.tmp");
    put("b.csv.tabulon-" + dead_ + "-0.tmp");
    testing_support::FailingFileSystem failing;
    failing.fail(testing_support::FileOp::remove, 1, EBUSY);
    ScopedFileSystem scope(failing);
    EXPECT_EQ(clean_leftovers(dir_.string()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A new file written into the folder takes the dead process's leftovers with it.
TEST_F(LeftoverFolder, TheNextWriteInTheFolderCleansUp) {
    put("old.xls.tabulon-" + dead_ + "-0.tmp");
    ASSERT_TRUE(write_new_file((dir_ / "new.bin").string(), "abc").is_ok());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    EXPECT_EQ(write_new_file((dir_ / "new.bin").string(), "xyz").code(), Status::Code::already_exists);
}

}  // namespace
}  // namespace tabulon
