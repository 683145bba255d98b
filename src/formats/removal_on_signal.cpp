#include "formats/removal_on_signal.h"

#include <filesystem>
#include <mutex>
#include <set>

namespace tabulon {
namespace {

std::mutex& list_mutex() {
    static std::mutex mutex;
    return mutex;
}

// A path listed twice (two writers of one name, one after the other) stays until both unlist it.
std::multiset<std::string>& listed() {
    static std::multiset<std::string> paths;
    return paths;
}

}  // namespace

void list_for_removal(const std::string& path) {
    const std::lock_guard<std::mutex> lock(list_mutex());
    listed().insert(path);
}

void unlist_for_removal(const std::string& path) {
    const std::lock_guard<std::mutex> lock(list_mutex());
    const auto it = listed().find(path);
    if (it != listed().end()) listed().erase(it);
}

void remove_listed_paths_and_hold() {
    list_mutex().lock();  // never unlocked: the process ends next
    for (const std::string& path : listed()) {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
}

}  // namespace tabulon
