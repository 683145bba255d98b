#pragma once
// The two versions of a change report as they lie in the work database of the current work
// folder (旧版本 and 新版本, Jet's file name): each copied on its own, the way the comparison
// pages load their tables, then compared as often as asked, with or without a report. The
// window loads them one at a time and shows the counts before anything is saved; tabulon-cli
// loads both and writes the report at once (diff_files).

#include <optional>
#include <string>
#include <vector>

#include "compare/compare_files.h"
#include "diff/column_plan.h"
#include "diff/diff_options.h"
#include "diff/diff_sink.h"
#include "exchange/progress.h"
#include "formats/encoding.h"
#include "formats/status.h"

namespace tabulon::diff {

// One version's source and how it is read.
struct VersionSource {
    compare::SourceFile file;
    bool header = false;          // the first row names the columns (csv and txt too)
    std::string delimiter = ",";  // a multi-column .txt file's delimiter
};

// The version's table in the work database.
const char* version_table(Version version);

// Copies source into the work database as the version's table; an earlier copy of that version
// goes first.
Status load_version(Version version, const VersionSource& source, const exchange::Progress& progress);

// The column names of a loaded version as the comparison names them (a csv/txt header row
// included). Not ok, with no names, when its table is not in the work database.
Status loaded_columns(Version version, const VersionSource& source, std::vector<std::string>& names);

struct LoadedDiffJob {
    VersionSource old_version, new_version;
    std::vector<std::string> keys;  // names in the old version, matched by name in the new
    std::optional<std::vector<std::string>> columns;  // compared columns; default every shared one
    DiffOptions options;
    std::string target;  // .xlsx or .csv; empty: the counts only
    TextEncoding text_encoding = TextEncoding::gb18030;  // of a .csv target
};

// A report target the program writes (.xlsx or .csv) that is neither version's source; otherwise
// the reason, before any work is done.
Status check_report_target(const std::string& target, const VersionSource& old_version,
                           const VersionSource& new_version);

// Compares the loaded versions. plan gets the columns compared (counts.changed_cells follows its
// order). A target of another kind is refused before anything is read; a key or column missing
// from a version is refused with its name; nothing is then left at the target.
Status diff_loaded_versions(const LoadedDiffJob& job, DiffCounts& counts, ColumnPlan& plan,
                            const exchange::Progress& progress);

}  // namespace tabulon::diff
