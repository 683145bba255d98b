// Leftovers of killed writes: whose they are by their name, and the clean-up that removes those
// of processes that no longer run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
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

// A writer in another process-id namespace (a container, another machine on a shared folder)
// has an id that means nothing here: what it writes is judged by the lock it holds. Here the
// test holds the locks of the "live" writer; the "ended" ones' locks are free.
TEST_F(LeftoverFolder, ALockHeldByTheWriterKeepsItsLeftoversWhateverItsId) {
    std::vector<int> held;
    const auto hold = [&](const fs::path& path) {
        const int fd = ::open(path.c_str(), O_RDWR);
        ASSERT_GE(fd, 0) << path;
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        held.push_back(fd);
    };
    const auto stage = [&](const std::string& name, bool live) {
        fs::create_directories(dir_ / name);
        put(name + "/" + kFolderLockName);
        put(name + "/结果.csv");
        if (live) hold(dir_ / name / kFolderLockName);
    };
    const std::string mine = std::to_string(getpid());
    stage(".tabulon-save-" + dead_ + "-1", true);    // live elsewhere, its id unknown here
    stage(".tabulon-save-" + dead_ + "-2", false);   // ended
    stage(".tabulon-save-" + mine + "-3", false);    // ended; its id now another process's
    put("a.csv.tabulon-" + dead_ + "-0.tmp");
    hold(dir_ / ("a.csv.tabulon-" + dead_ + "-0.tmp"));  // being written elsewhere
    put("b.csv.tabulon-" + dead_ + "-0.tmp");             // ended

    EXPECT_EQ(clean_leftovers(dir_.string()), 3);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".tabulon-save-" + dead_ + "-1", "a.csv.tabulon-" + dead_ + "-0.tmp"}));
    for (int fd : held) ::close(fd);
}

// A folder is marked in use by a held lock file, never seen unheld under its final name.
TEST_F(LeftoverFolder, AMarkedFolderIsInUseUntilReleased) {
    fs::create_directories(dir_ / "tabulon-cli-a");
    fs::create_directories(dir_ / "tabulon-cli-unmarked");
    fs::create_directories(dir_ / "other-a");
    FolderInUse other;
    ASSERT_TRUE(other.mark((dir_ / "other-a").string()));
    other.release();
    {
        FolderInUse in_use;
        ASSERT_TRUE(in_use.mark((dir_ / "tabulon-cli-a").string()));
        EXPECT_EQ(clean_unlocked_folders(dir_.string(), "tabulon-cli-"), 0);
        EXPECT_TRUE(fs::exists(dir_ / "tabulon-cli-a" / kFolderLockName));
    }
    EXPECT_EQ(clean_unlocked_folders(dir_.string(), "tabulon-cli-"), 1);
    EXPECT_FALSE(fs::exists(dir_ / "tabulon-cli-a"));
    EXPECT_TRUE(fs::exists(dir_ / "tabulon-cli-unmarked")) << "not known to be ours";
    EXPECT_TRUE(fs::exists(dir_ / "other-a")) << "another prefix";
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
