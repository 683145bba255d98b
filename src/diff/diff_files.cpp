/*
 * Runs a whole change report for the command line: the job is split into one source per version,
 * sharing the header and delimiter; the target is checked, both versions are loaded old first, and
 * the loaded tables are compared with the report written.
 */
#include "diff/diff_files.h"

#include "diff/loaded_versions.h"

namespace tabulon::diff {

Status diff_files(const DiffFilesJob& job, DiffCounts& counts, const exchange::Progress& progress) {
    LoadedDiffJob loaded{{job.old_version, job.header, job.delimiter},
                         {job.new_version, job.header, job.delimiter},
                         job.keys,
                         job.columns,
                         job.options,
                         job.target,
                         job.text_encoding};
    // The target is checked before either import, so a refused target costs no loading;
    // diff_loaded_versions checks it again for callers that skip this step.
    TABULON_RETURN_IF_ERROR(check_report_target(job.target, loaded.old_version, loaded.new_version));
    TABULON_RETURN_IF_ERROR(load_version(Version::old_version, loaded.old_version, progress));
    TABULON_RETURN_IF_ERROR(load_version(Version::new_version, loaded.new_version, progress));
    ColumnPlan plan;
    return diff_loaded_versions(loaded, counts, plan, progress);
}

}  // namespace tabulon::diff
