#include "cli/target_guard.h"

#include <filesystem>

#include "formats/ascii_text.h"

namespace tabulon::cli {
namespace {

namespace fs = std::filesystem;

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

fs::path folder_of(const fs::path& p) { return p.parent_path().empty() ? fs::path(".") : p.parent_path(); }

// Names that differ only in letter case name one file on a case-blind file system (a shared
// Windows folder, a USB stick), and the result is often copied to one later: such a target is
// taken for its source wherever it is written.
bool same_name_ignoring_case(const fs::path& target, const fs::path& source) {
    return iequals(target.filename().string(), source.filename().string()) &&
           same_file(folder_of(target), folder_of(source));
}

}  // namespace

Status check_target(const std::string& target, const std::vector<std::string>& sources, bool replace) {
    const fs::path to(target);
    for (const std::string& source : sources) {
        if (same_file(to, source) || same_name_ignoring_case(to, source))
            return Status::invalid_argument(target + " is a source of this command; sources are never changed, "
                                            "name another target");
    }
    std::error_code ec;
    if (!replace && fs::exists(fs::symlink_status(to, ec)))
        return Status::already_exists(target + " already exists; give --replace to replace it");
    return Status::ok();
}

}  // namespace tabulon::cli
