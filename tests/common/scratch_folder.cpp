/*
 * Makes a unique folder under /tmp through mkdtemp, and on destruction checks the watched sources
 * before deleting the folder recursively, with errors ignored.
 */
#include "common/scratch_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <vector>

#include "common/untouched_sources.h"

namespace tabulon::testing_support {

ScratchFolder::ScratchFolder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a folder like " + pattern);
    path_ = name.data();
}

ScratchFolder::~ScratchFolder() {
    check_sources_now();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace tabulon::testing_support
