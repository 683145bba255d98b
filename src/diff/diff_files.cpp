#include "diff/diff_files.h"

#include <filesystem>
#include <memory>

#include "diff/diff_run.h"
#include "diff/report_writer.h"
#include "diff/version_table.h"
#include "engine/connection.h"
#include "exchange/path_parts.h"
#include "workdb/work_database.h"

namespace tabulon::diff {
namespace {

namespace fs = std::filesystem;

// The work database is a scratch copy; Jet's file name whatever the report's kind.
constexpr workdb::EngineKind kEngine = workdb::EngineKind::jet;
constexpr const char* kOldTable = "旧版本";
constexpr const char* kNewTable = "新版本";

bool is_text_kind(const std::string& path) {
    const std::string kind = exchange::file_extension(path);
    return kind == "csv" || kind == "txt";
}

std::string describe(const compare::SourceFile& source) {
    return source.sheet.empty() ? source.path : source.path + " (" + source.sheet + ")";
}

bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    const fs::path x = fs::weakly_canonical(a, ec);
    if (ec) return false;
    const fs::path y = fs::weakly_canonical(b, ec);
    return !ec && x == y;
}

// An earlier run's tables in the same run directory would make the copies fail.
void drop_earlier_versions() {
    std::error_code ec;
    if (!std::filesystem::exists(workdb::database_path(kEngine, workdb::kWorkBase), ec)) return;
    engine::Connection c;
    if (!c.open(workdb::work_connection_string(kEngine, workdb::kWorkBase)).is_ok()) return;
    for (const char* table : {kOldTable, kNewTable}) (void)c.execute(std::string("DROP TABLE [") + table + "]");
}

Status load_version(const DiffFilesJob& job, const compare::SourceFile& source, const char* table,
                    const exchange::Progress& progress) {
    return compare::import_source_file(kEngine, table, source, job.header, job.delimiter, progress);
}

Status compare_versions(const DiffFilesJob& job, ReportKind kind, DiffCounts& counts,
                        const exchange::Progress& progress) {
    engine::Connection c;
    TABULON_RETURN_IF_ERROR(c.open(workdb::work_connection_string(kEngine, workdb::kWorkBase)));
    VersionTable old_version, new_version;
    TABULON_RETURN_IF_ERROR(
        open_version(c, kOldTable, job.header && is_text_kind(job.old_version.path), old_version));
    TABULON_RETURN_IF_ERROR(
        open_version(c, kNewTable, job.header && is_text_kind(job.new_version.path), new_version));
    ReportContext context{describe(job.old_version), describe(job.new_version), old_version.fields,
                          new_version.fields, {}, job.options};
    TABULON_RETURN_IF_ERROR(
        plan_columns(old_version.fields, new_version.fields, job.keys, job.columns, context.plan));
    std::unique_ptr<ReportWriter> report;
    TABULON_RETURN_IF_ERROR(open_report(kind, job.target, context, report));
    const DiffInput input{&old_version, &new_version, &context.plan, job.options};
    TABULON_RETURN_IF_ERROR(run_diff(c, input, report.get(), counts, progress));
    if (progress) progress("保存", -1);
    return report->finish(counts);
}

}  // namespace

Status diff_files(const DiffFilesJob& job, DiffCounts& counts, const exchange::Progress& progress) {
    const ReportKind kind = report_kind(job.target);
    if (kind == ReportKind::none)
        return Status::unsupported("a change report is saved as .xlsx or .csv, not as " +
                                   exchange::file_name(job.target));
    // Saving the report over a version would change a source, which the program never does.
    for (const compare::SourceFile* source : {&job.old_version, &job.new_version})
        if (same_file(source->path, job.target))
            return Status::invalid_argument("the report would replace its source " + source->path +
                                            "; choose another file");
    drop_earlier_versions();
    TABULON_RETURN_IF_ERROR(load_version(job, job.old_version, kOldTable, progress));
    TABULON_RETURN_IF_ERROR(load_version(job, job.new_version, kNewTable, progress));
    return compare_versions(job, kind, counts, progress);
}

}  // namespace tabulon::diff
