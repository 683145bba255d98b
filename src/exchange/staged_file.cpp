#include "exchange/staged_file.h"

#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>
#include <vector>

#include "formats/file_system.h"
#include "formats/leftovers.h"

namespace tabulon::exchange {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSchemaIni = "schema.ini";

// ".tabulon-save-<pid>-<n>": the process id lets a later run remove the stage of a killed one.
std::string stage_name() {
    std::random_device random;
    return ".tabulon-save-" + std::to_string(getpid()) + "-" + std::to_string(random());
}

// A file put in place of another keeps who may read it (file_system.h).
Status keep_permissions(const fs::path& from, const fs::path& to) {
    if (keep_mode_and_owner(to.string(), from.string()) == 0) return Status::ok();
    return Status::io_error("cannot keep the permissions of " + to.string() + ": " +
                            last_file_error().message());
}

Status move_failed(const fs::path& to, const std::error_code& why) {
    if (why == std::errc::file_exists)
        return Status::already_exists(to.filename().string() + ": a file of that name already exists");
    return Status::io_error("cannot replace " + to.string() + ": " + why.message());
}

}  // namespace

StagedFile::StagedFile(fs::path target) : target_(std::move(target)) {}

StagedFile::~StagedFile() {
    if (!stage_.empty()) remove_folder_tree(stage_.string());
}

Status StagedFile::prepare() {
    const fs::path folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    clean_leftovers(folder.string());
    for (int attempt = 0; attempt < 8 && stage_.empty(); ++attempt) {
        const fs::path stage = folder / stage_name();
        if (file_system().make_folder(stage.string()) == 0) stage_ = stage;
        else if (errno != EEXIST)
            return Status::io_error("cannot write in " + folder.string() + ": " + last_file_error().message());
    }
    if (stage_.empty()) return Status::io_error("cannot write in " + folder.string());
    staged_ = stage_ / target_.filename();
    std::error_code ec;
    if (fs::is_regular_file(folder / kSchemaIni, ec))
        fs::copy_file(folder / kSchemaIni, stage_ / kSchemaIni, ec);
    return Status::ok();
}

// The target's own file goes last, so it never stands beside a companion from the old file. A
// companion (a dBASE memo file) replaces one of its name only when the target itself is being
// replaced: beside a new target, a file of that name belongs to someone else and is kept.
Status StagedFile::commit() {
    std::error_code ec;
    std::vector<fs::path> made;
    for (const fs::directory_entry& entry : fs::directory_iterator(stage_, ec))
        if (entry.path().filename() != kSchemaIni && entry.path() != staged_) made.push_back(entry.path());
    if (!fs::exists(staged_, ec)) return Status::io_error("the export wrote no file " + staged_.filename().string());
    const bool replacing = fs::exists(fs::symlink_status(target_, ec));
    const fs::path folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    std::vector<fs::path> placed;
    for (const fs::path& file : made) {
        const fs::path to = folder / file.filename();
        if (replacing) TABULON_RETURN_IF_ERROR(keep_permissions(file, to));
        const int moved = replacing ? file_system().rename(file.string(), to.string())
                                    : file_system().link(file.string(), to.string());
        if (moved != 0) {
            const Status failed = move_failed(to, last_file_error());
            if (!replacing)
                for (const fs::path& p : placed) static_cast<void>(file_system().remove(p.string()));
            return failed;
        }
        if (!replacing) placed.push_back(to);
    }
    if (replacing) TABULON_RETURN_IF_ERROR(keep_permissions(staged_, target_));
    if (file_system().rename(staged_.string(), target_.string()) != 0) {
        const Status failed = move_failed(target_, last_file_error());
        // Companions placed beside a new target go again; replaced ones cannot be given back.
        for (const fs::path& p : placed) static_cast<void>(file_system().remove(p.string()));
        return failed;
    }
    remove_folder_tree(stage_.string());
    stage_.clear();
    return Status::ok();
}

}  // namespace tabulon::exchange
