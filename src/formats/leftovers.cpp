#include "formats/leftovers.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "formats/file_system.h"

namespace tabulon {
namespace {

constexpr std::string_view kMark = ".tabulon-";
constexpr std::string_view kStageMark = ".tabulon-save-";
constexpr std::string_view kTempEnd = ".tmp";

// Digits at text[from], followed by '-'; the number, or 0.
long pid_at(std::string_view text, size_t from) {
    long pid = 0;
    size_t i = from;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && i - from < 9; ++i)
        pid = pid * 10 + (text[i] - '0');
    return i > from && i < text.size() && text[i] == '-' ? pid : 0;
}

// A killed process stays a zombie until its parent collects it; it writes nothing any more.
bool zombie(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t name_end = line.rfind(')');
    return name_end != std::string::npos && line.compare(name_end, 3, ") Z") == 0;
}

bool process_runs(long pid) {
    if (pid == long(::getpid())) return true;
    return (::kill(pid_t(pid), 0) == 0 || errno == EPERM) && !zombie(pid);
}

}  // namespace

std::string temporary_name_beside(const std::string& path, const std::string& tag, int attempt) {
    return path + std::string(kMark) + std::to_string(::getpid()) + "-" + tag +
           std::to_string(attempt) + std::string(kTempEnd);
}

long leftover_owner(const std::string& file_name) {
    const std::string_view name(file_name);
    if (name.substr(0, kStageMark.size()) == kStageMark) return pid_at(name, kStageMark.size());
    if (name.size() <= kTempEnd.size() || name.substr(name.size() - kTempEnd.size()) != kTempEnd)
        return 0;
    const size_t mark = name.rfind(kMark);
    return mark == std::string_view::npos ? 0 : pid_at(name, mark + kMark.size());
}

int clean_leftovers(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const long owner = leftover_owner(entry.path().filename().string());
        if (owner <= 0 || process_runs(owner)) continue;
        std::error_code kind_error;
        const bool folder_entry = entry.is_directory(kind_error) && !entry.is_symlink(kind_error);
        const bool gone = folder_entry ? remove_folder_tree(entry.path().string())
                                       : file_system().remove(entry.path().string()) == 0;
        if (gone) ++removed;
    }
    return removed;
}

}  // namespace tabulon
