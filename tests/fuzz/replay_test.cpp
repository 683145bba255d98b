// Every input a fuzz target ever crashed, hung or ran out of memory on (fuzz/regressions) and
// every committed seed (fuzz/seeds) fed to its target again: each must end in a table or a
// refusal. The sanitizer build runs this too, so an over-read that a release build would not
// notice still fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "common/untouched_sources.h"
#include "feed/feed.h"

namespace tabulon::fuzz {
namespace {

namespace fs = std::filesystem;

fs::path source_dir() {
    const char* source = std::getenv("TABULON_SOURCE_DIR");
    return source ? fs::path(source) : fs::path();
}

std::vector<fs::path> inputs_of(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != ".keep")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Test names and failure messages show the target's name, not the bytes of the parameter.
void PrintTo(const FeedTarget& target, std::ostream* os) { *os << target.name; }

namespace {

class Replay : public ::testing::TestWithParam<FeedTarget> {};

TEST_P(Replay, KeptInputsEndInATableOrARefusal) {
    ASSERT_FALSE(source_dir().empty()) << "TABULON_SOURCE_DIR is not set";
    const std::string name = GetParam().name;
    int fed = 0;
    for (const char* kind : {"regressions", "seeds"})
        for (const fs::path& input : inputs_of(source_dir() / "fuzz" / kind / name)) {
            SCOPED_TRACE(input.string());
            GetParam().feed(read_bytes(input));
            // The next input is written over this one's files: they are checked now.
            testing_support::check_sources_now();
            ++fed;
        }
    RecordProperty("inputs", fed);
}

TEST(SplitInput, SeparatesTheTwoFilesAtTheFirstMarker) {
    const std::string both = std::string("table") + std::string(kSplitMarker) + "memo" +
                             std::string(kSplitMarker) + "rest";
    const auto [first, second] = split_input(both);
    EXPECT_EQ(first, "table");
    EXPECT_EQ(second, "memo" + std::string(kSplitMarker) + "rest");
    const auto [alone, absent] = split_input("no marker");
    EXPECT_EQ(alone, "no marker");
    EXPECT_TRUE(absent.empty());
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, ::testing::ValuesIn(feed_targets()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tabulon::fuzz
