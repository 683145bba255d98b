#pragma once
// What the file-to-file commands share: a run directory of their own for the work databases
// (so they never meet the window's work files), and absolute paths for the statements.

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string>

#include "formats/leftovers.h"
#include "formats/removal_on_signal.h"
#include "workdb/work_database.h"

namespace tabulon::cli {

// Absolute paths, so the statements name the files wherever the work database lies.
inline void make_absolute(std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (!ec) path = p.lexically_normal().string();
}

// A fresh run directory for the work database, the previous one restored and this one removed
// when the command ends (or when a signal ends it). Its lock, held while the command runs, tells
// later commands which of these folders belong to runs that ended without removing theirs (a
// kill, a power cut): those are removed first.
class OwnRunDirectory {
public:
    static constexpr const char* kPrefix = "tabulon-cli-";  // then six letters or digits

    OwnRunDirectory() : previous_(workdb::run_directory()) {
        std::error_code ec;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
        clean_unlocked_folders(temporary.string(), kPrefix);
        for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
            // Listed before it exists: a signal never finds it made but unlisted.
            const std::filesystem::path dir = temporary / (kPrefix + random_tail());
            list_for_removal(dir.string());
            if (::mkdir(dir.c_str(), 0700) == 0) dir_ = dir;
            else unlist_for_removal(dir.string());
            if (dir_.empty() && errno != EEXIST) return;
        }
        if (dir_.empty()) return;
        static_cast<void>(in_use_.mark(dir_.string()));
        workdb::set_run_directory(dir_);
    }
    ~OwnRunDirectory() {
        workdb::set_run_directory(previous_);
        if (dir_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        in_use_.release();
        unlist_for_removal(dir_.string());
    }
    OwnRunDirectory(const OwnRunDirectory&) = delete;
    OwnRunDirectory& operator=(const OwnRunDirectory&) = delete;
    bool ready() const { return !dir_.empty(); }

private:
    static std::string random_tail() {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::random_device random;
        std::string tail;
        for (int i = 0; i < 6; ++i) tail += letters[random() % (sizeof letters - 1)];
        return tail;
    }

    std::filesystem::path previous_;
    std::filesystem::path dir_;
    FolderInUse in_use_;
};

}  // namespace tabulon::cli
