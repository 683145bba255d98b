#pragma once
// The file-to-file commands never change a source and replace an existing file only when asked:
// before any work, the target is checked against the sources and against what already stands
// under its name.

#include <string>
#include <vector>

#include "formats/status.h"

namespace tabulon::cli {

// Not ok when writing target could change one of sources: the same file (also through a link,
// or another letter case of its name in the same folder), or, unless replace, any existing file.
Status check_target(const std::string& target, const std::vector<std::string>& sources, bool replace);

}  // namespace tabulon::cli
