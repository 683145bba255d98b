#include "exchange/staged_file.h"

#include <unistd.h>

#include <random>
#include <system_error>
#include <vector>

namespace tabulon::exchange {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSchemaIni = "schema.ini";

std::string stage_name() {
    std::random_device random;
    return ".tabulon-save-" + std::to_string(getpid()) + "-" + std::to_string(random());
}

}  // namespace

StagedFile::StagedFile(fs::path target) : target_(std::move(target)) {}

StagedFile::~StagedFile() {
    if (stage_.empty()) return;
    std::error_code ignored;
    fs::remove_all(stage_, ignored);
}

Status StagedFile::prepare() {
    const fs::path folder = target_.parent_path();
    std::error_code ec;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const fs::path stage = folder / stage_name();
        if (fs::create_directory(stage, ec)) {
            stage_ = stage;
            break;
        }
        if (ec) return Status::io_error("cannot write in " + folder.string() + ": " + ec.message());
    }
    if (stage_.empty()) return Status::io_error("cannot write in " + folder.string());
    staged_ = stage_ / target_.filename();
    if (fs::is_regular_file(folder / kSchemaIni, ec))
        fs::copy_file(folder / kSchemaIni, stage_ / kSchemaIni, ec);
    return Status::ok();
}

// The target's own file goes last, so it never stands beside a companion from the old file.
Status StagedFile::commit() {
    std::error_code ec;
    std::vector<fs::path> made;
    for (const fs::directory_entry& entry : fs::directory_iterator(stage_, ec))
        if (entry.path().filename() != kSchemaIni && entry.path() != staged_) made.push_back(entry.path());
    if (!fs::exists(staged_, ec)) return Status::io_error("the export wrote no file " + staged_.filename().string());
    made.push_back(staged_);
    for (const fs::path& file : made) {
        fs::rename(file, target_.parent_path() / file.filename(), ec);
        if (ec) return Status::io_error("cannot replace " + (target_.parent_path() / file.filename()).string() +
                                        ": " + ec.message());
    }
    fs::remove_all(stage_, ec);
    stage_.clear();
    return Status::ok();
}

}  // namespace tabulon::exchange
