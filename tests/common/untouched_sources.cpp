#include "common/untouched_sources.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include "formats/ascii_text.h"
#include "formats/file_system.h"

namespace tabulon::testing_support {
namespace {

struct Record {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec changed{}, modified{};
};

bool same_time(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool operator==(const Record& a, const Record& b) {
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           same_time(a.changed, b.changed) && same_time(a.modified, b.modified);
}

Record record_of(const std::string& path) {
    struct stat st {};
    Record r;
    if (::stat(path.c_str(), &st) != 0) return r;
    r.exists = true;
    r.device = st.st_dev;
    r.inode = st.st_ino;
    r.size = st.st_size;
    r.changed = st.st_ctim;
    r.modified = st.st_mtim;
    return r;
}

// Sources are opened on reading threads too (a column count beside an import).
std::mutex& watch_mutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, Record>& watched() {
    static std::map<std::string, Record> files;
    return files;
}

void watch(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (iequals(name, "schema.ini")) return;
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    Record record = record_of(path);
    std::lock_guard<std::mutex> lock(watch_mutex());
    watched().emplace(absolute, record);
}

std::vector<std::string>& failures() {
    static std::vector<std::string> lines;
    return lines;
}

std::string describe(const std::string& path, const Record& now) {
    if (!now.exists) return "source deleted: " + path;
    return "source changed: " + path;
}

// Whatever a Qt Test executable (which has no per-test hook here) left unchecked.
struct CheckAtExit {
    ~CheckAtExit() {
        const std::vector<std::string> changed = take_failures();
        for (const std::string& line : changed) std::fprintf(stderr, "FAIL: %s\n", line.c_str());
        if (!changed.empty()) ::_exit(1);
    }
};

// The watch is made before the check at exit, so it is destroyed after it.
const bool installed = [] {
    watch_mutex();
    watched();
    failures();
    set_source_observer(&watch);
    static CheckAtExit check_at_exit;
    return true;
}();

}  // namespace

void check_sources_now() {
    std::lock_guard<std::mutex> lock(watch_mutex());
    for (const auto& [path, before] : watched()) {
        const Record now = record_of(path);
        if (now == before) continue;
        // The test's own scratch folder may be gone already; a file missing from a folder that
        // is still there was deleted by someone.
        std::error_code ec;
        if (!now.exists && !std::filesystem::exists(std::filesystem::path(path).parent_path(), ec))
            continue;
        failures().push_back(describe(path, now));
    }
    watched().clear();
}

std::vector<std::string> take_failures() {
    check_sources_now();
    std::vector<std::string> found;
    found.swap(failures());
    return found;
}

void forget_sources() {
    std::lock_guard<std::mutex> lock(watch_mutex());
    watched().clear();
}

}  // namespace tabulon::testing_support
