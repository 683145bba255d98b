#pragma once
// A whole change report from two versions of a table to a report file, for tabulon-cli diff:
// both versions copied into the work database of the current run directory (as 旧版本 and
// 新版本, the way the comparison pages load their tables), compared, and the report written.

#include <optional>
#include <string>
#include <vector>

#include "compare/compare_files.h"
#include "diff/diff_options.h"
#include "diff/diff_sink.h"
#include "exchange/progress.h"
#include "formats/encoding.h"
#include "formats/status.h"

namespace tabulon::diff {

struct DiffFilesJob {
    compare::SourceFile old_version, new_version;
    std::vector<std::string> keys;  // names in the old version, matched by name in the new
    bool header = false;            // the first row names the columns (csv and txt too)
    std::string delimiter = ",";    // a multi-column .txt file's delimiter
    std::optional<std::vector<std::string>> columns;  // compared columns; default every shared one
    DiffOptions options;
    std::string target;             // .xlsx or .csv
    TextEncoding text_encoding = TextEncoding::gb18030;  // of a .csv target
};

// Not ok: the reason (a target of another kind, refused before anything is read; a source that
// cannot be read; a key or column missing from a version); nothing is then left at the target.
Status diff_files(const DiffFilesJob& job, DiffCounts& counts, const exchange::Progress& progress);

}  // namespace tabulon::diff
