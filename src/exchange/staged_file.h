#pragma once
// Writing a file the user named so that it appears complete or not at all: the writer works in a
// fresh hidden folder beside the target (same file system, same file name, a copy of the
// folder's schema.ini so a text target keeps its layout), and the files it made are then renamed
// into the target's folder, replacing what was there. Abandoning the stage removes it all.

#include <filesystem>
#include <string>

#include "formats/leftovers.h"
#include "formats/status.h"

namespace tabulon::exchange {

class StagedFile {
public:
    explicit StagedFile(std::filesystem::path target);
    ~StagedFile();  // removes the stage when it was not committed
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Makes the stage folder; not ok (with the reason) when the target's folder is not writable.
    Status prepare();
    // Where the writer writes: the target's file name inside the stage folder.
    const std::filesystem::path& staged_path() const { return staged_; }
    // Moves every file the writer made (a dBASE memo file too) into the target's folder.
    Status commit();
    // The writer's failure as the user should read it: the stage is the program's business, so
    // its paths are named by the target's (the staged file as the target, the stage folder as
    // the target's folder).
    Status in_target_terms(const Status& status) const;

private:
    int make_stage(const std::filesystem::path& folder);  // 0, or the errno of the failure
    void remove_stage();

    std::filesystem::path target_;
    std::filesystem::path stage_;
    std::filesystem::path staged_;
    FolderInUse in_use_;
};

}  // namespace tabulon::exchange
