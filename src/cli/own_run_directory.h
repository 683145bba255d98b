#pragma once
// What the file-to-file commands share: a run directory of their own for the work databases
// (so they never meet the window's work files), and absolute paths for the statements.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "workdb/work_database.h"

namespace tabulon::cli {

// Absolute paths, so the statements name the files wherever the work database lies.
inline void make_absolute(std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (!ec) path = p.lexically_normal().string();
}

// A fresh run directory for the work database, the previous one restored and this one removed
// when the command ends.
class OwnRunDirectory {
public:
    OwnRunDirectory() : previous_(workdb::run_directory()) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "tabulon-cli-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            dir_ = pattern;
            workdb::set_run_directory(dir_);
        }
    }
    ~OwnRunDirectory() {
        workdb::set_run_directory(previous_);
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    OwnRunDirectory(const OwnRunDirectory&) = delete;
    OwnRunDirectory& operator=(const OwnRunDirectory&) = delete;
    bool ready() const { return !dir_.empty(); }

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

}  // namespace tabulon::cli
