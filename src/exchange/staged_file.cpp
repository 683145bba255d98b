#include "exchange/staged_file.h"

#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>
#include <vector>

#include "formats/file_system.h"
#include "formats/leftovers.h"
#include "formats/removal_on_signal.h"

namespace tabulon::exchange {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSchemaIni = "schema.ini";

// "<pid>-<n>", the tail of the stage's name.
std::string stage_id() {
    std::random_device random;
    return std::to_string(getpid()) + "-" + std::to_string(random());
}

fs::path folder_of(const fs::path& target) {
    return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The same failure, told in other words.
Status reworded(const Status& status, std::string message) {
    using Code = Status::Code;
    switch (status.code()) {
    case Code::ok: return status;
    case Code::not_found: return Status::not_found(std::move(message));
    case Code::corrupt: return Status::corrupt(std::move(message), status.offset());
    case Code::unsupported: return Status::unsupported(std::move(message));
    case Code::invalid_argument: return Status::invalid_argument(std::move(message));
    case Code::already_exists: return Status::already_exists(std::move(message));
    case Code::io_error: return Status::io_error(std::move(message));
    case Code::limit_exceeded: return Status::limit_exceeded(std::move(message));
    }
    return status;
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

StagedFile::~StagedFile() { remove_stage(); }

void StagedFile::remove_stage() {
    if (stage_.empty()) return;
    remove_folder_tree(stage_.string());
    in_use_.release();
    unlist_for_removal(stage_.string());
    stage_.clear();
}

// The stage is made as ".tabulon-prep-<id>" and renamed ".tabulon-save-<id>" once its lock is
// held: a later run (leftovers.h) never finds it under its leftover name unlocked while it is in
// use. A file system without locks leaves it unlocked, judged by the process id in its name.
int StagedFile::make_stage(const fs::path& folder) {
    const std::string id = stage_id();
    const fs::path making = folder / (".tabulon-prep-" + id);
    // Listed before it exists: a signal never finds it made but unlisted.
    list_for_removal(making.string());
    if (file_system().make_folder(making.string()) != 0) {
        const int why = errno;
        unlist_for_removal(making.string());
        return why;
    }
    const fs::path stage = folder / (".tabulon-save-" + id);
    static_cast<void>(in_use_.mark(making.string()));
    list_for_removal(stage.string());
    const int renamed = ::rename(making.c_str(), stage.c_str()) == 0 ? 0 : errno;
    unlist_for_removal(making.string());
    if (renamed == 0) {
        stage_ = stage;
        return 0;
    }
    unlist_for_removal(stage.string());
    in_use_.release();
    remove_folder_tree(making.string());
    return renamed == ENOTEMPTY ? EEXIST : renamed;
}

Status StagedFile::prepare() {
    const fs::path folder = folder_of(target_);
    clean_leftovers(folder.string());
    for (int attempt = 0; attempt < 8 && stage_.empty(); ++attempt) {
        const int made = make_stage(folder);
        if (made != 0 && made != EEXIST)
            return Status::io_error("cannot write in " + folder.string() + ": " +
                                    std::error_code(made, std::generic_category()).message());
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
        if (entry.path().filename() != kSchemaIni && entry.path().filename() != kFolderLockName &&
            entry.path() != staged_)
            made.push_back(entry.path());
    if (!fs::exists(staged_, ec)) return Status::io_error("the export wrote no file " + staged_.filename().string());
    const bool replacing = fs::exists(fs::symlink_status(target_, ec));
    const fs::path folder = folder_of(target_);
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
    remove_stage();
    return Status::ok();
}

Status StagedFile::in_target_terms(const Status& status) const {
    if (status.is_ok() || stage_.empty()) return status;
    std::string message = status.message();
    replace_all(message, staged_.string(), target_.string());
    replace_all(message, stage_.string(), folder_of(target_).string());
    return reworded(status, std::move(message));
}

}  // namespace tabulon::exchange
