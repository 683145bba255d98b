#pragma once
// A folder of one test's own under /tmp: made when the test starts, removed with everything in
// it when the test ends, after the sources the test opened there are checked (untouched_sources.h),
// since they are gone afterwards.

#include <filesystem>
#include <string>

namespace tabulon::testing_support {

class ScratchFolder {
public:
    // Makes /tmp/<prefix>-XXXXXX.
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace tabulon::testing_support
