// tabulon-cli ended by SIGTERM, SIGINT or SIGHUP (the program itself, run as a child process):
// it exits with 128 + the signal's number and leaves nothing of its own behind, whether it was
// importing or writing its target. A run that died without cleaning up (a kill) has its
// temporary folder removed by the next run; a folder of a run still working is kept.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "cli/support/run_cli.h"
#include "common/scratch_folder.h"
#include "formats/leftovers.h"

namespace tabulon::cli {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool any_name_starts(const fs::path& dir, const std::string& prefix) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

class Signals : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sub : {"src", "out", "tmp"}) fs::create_directories(dir_ / sub);
        // Enough rows that importing and writing each take a noticeable while.
        std::ofstream csv(dir_ / "src" / "big.csv", std::ios::binary);
        for (int i = 0; i < kRows; ++i) csv << i << ",name " << i % 977 << ",中文字段" << i % 13 << "\r\n";
    }
    // Starts the program; the child's TMPDIR is this test's own.
    pid_t start(const std::vector<std::string>& args) const {
        const std::string program = std::string(std::getenv("TABULON_BUILD_DIR")) + "/tabulon-cli";
        const pid_t child = fork();
        if (child != 0) return child;
        setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // Waits until ready() or the child's end; the child's status when it ended first.
    static std::optional<int> wait_until(pid_t child, const std::function<bool()>& ready) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!ready() && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) return status;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return std::nullopt;
    }
    static constexpr int kRows = 200000;
    testing_support::ScratchFolder dir_{"tabulon-cli-signals"};
};

TEST_F(Signals, ASignalledRunLeavesNothingOfItsOwn) {
    const fs::path tmp = dir_ / "tmp", out = dir_ / "out";
    const struct {
        int signo;
        const char* moment;
        std::function<bool()> reached;
    } cases[] = {
        {SIGTERM, "importing", [&] { return any_name_starts(tmp, "tabulon-cli-"); }},
        {SIGINT, "writing the target", [&] { return any_name_starts(out, ".tabulon-save-"); }},
        {SIGHUP, "writing the target", [&] { return any_name_starts(out, ".tabulon-save-"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signo)) + " while " + c.moment);
        const std::vector<std::string> before = names_in(dir_ / "src");
        const pid_t child = start({"dedupe", "--full", (dir_ / "src" / "big.csv").string(), (out / "r.csv").string()});
        ASSERT_GT(child, 0);
        const std::optional<int> ended = wait_until(child, c.reached);
        ASSERT_FALSE(ended) << "the run ended before the moment came: nothing was tested";
        ASSERT_EQ(kill(child, c.signo), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, not by the program";
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signo);
        EXPECT_EQ(names_in(tmp), std::vector<std::string>{});
        EXPECT_EQ(names_in(out), std::vector<std::string>{});
        std::vector<std::string> after = names_in(dir_ / "src");
        after.erase(std::remove(after.begin(), after.end(), "schema.ini"), after.end());
        EXPECT_EQ(after, (std::vector<std::string>{"big.csv"}));
    }
}

TEST_F(Signals, AKilledRunsFolderGoesWithTheNextRunALiveOnesStays) {
    const fs::path tmp = dir_ / "tmp";
    const pid_t killed = start({"dedupe", "--full", (dir_ / "src" / "big.csv").string(), (dir_ / "out" / "r.csv").string()});
    ASSERT_FALSE(wait_until(killed, [&] { return any_name_starts(tmp, "tabulon-cli-"); }));
    // The folder's lock is in place once the folder has a database in it.
    ASSERT_FALSE(wait_until(killed, [&] {
        for (const auto& e : fs::directory_iterator(tmp))
            if (fs::exists(e.path() / kFolderLockName)) return true;
        return false;
    }));
    ASSERT_EQ(kill(killed, SIGKILL), 0);
    ASSERT_EQ(waitpid(killed, nullptr, 0), killed);
    const std::vector<std::string> left = names_in(tmp);
    ASSERT_EQ(left.size(), 1u) << "a kill leaves the folder";

    // A live run elsewhere: its folder's lock is held (here, by this test).
    fs::create_directories(tmp / "tabulon-cli-live00");
    FolderInUse live;
    ASSERT_TRUE(live.mark((tmp / "tabulon-cli-live00").string()));

    std::ofstream(dir_ / "src" / "small.csv") << "1,a\r\n1,a\r\n";
    const pid_t next = start({"dedupe", "--full", (dir_ / "src" / "small.csv").string(), (dir_ / "out" / "s.csv").string()});
    int status = 0;
    ASSERT_EQ(waitpid(next, &status, 0), next);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(names_in(tmp), std::vector<std::string>{"tabulon-cli-live00"});
}

}  // namespace
}  // namespace tabulon::cli
