/*
 * Keeps a process-wide map from a text file's normalised absolute path to the schema.ini section
 * held for it. Keeping, forgetting and looking up a section each hold the one mutex for their
 * whole step. Keys go through the same path normalisation, so two spellings of one file reach the
 * same entry.
 */
#include "formats/text/run_sections.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace tabulon {
namespace {

struct Kept {
    std::mutex lock;
    std::map<std::string, IniSection> sections;   // by the file's whole path
};

Kept& kept() {
    // A function-local static is built on first use, so the first call from any thread creates the
    // map.
    static Kept k;
    return k;
}

// One file named two ways ("/d/", "/d//x/../") finds the same section.
std::string key(const std::string& folder, const std::string& file_name) {
    std::error_code ec;
    const std::filesystem::path path(join_folder(folder, file_name));
    // If the absolute path cannot be found, the joined path is normalised as it stands.
    const std::filesystem::path whole = std::filesystem::absolute(path, ec);
    return (ec ? path : whole).lexically_normal().string();
}

}  // namespace

void keep_section_for_run(const std::string& folder, const IniSection& section) {
    const std::lock_guard<std::mutex> hold(kept().lock);
    kept().sections[key(folder, section.name)] = section;
}

void forget_section_for_run(const std::string& folder, const std::string& file_name) {
    const std::lock_guard<std::mutex> hold(kept().lock);
    kept().sections.erase(key(folder, file_name));
}

std::optional<IniSection> section_kept_for_run(const std::string& folder, const std::string& file_name) {
    const std::lock_guard<std::mutex> hold(kept().lock);
    const auto found = kept().sections.find(key(folder, file_name));
    if (found == kept().sections.end()) return std::nullopt;
    // The section is returned as a copy, so the caller can keep it after the lock is released.
    return found->second;
}

}  // namespace tabulon
