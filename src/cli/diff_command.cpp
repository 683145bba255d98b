/*
 * Runs the diff command. The options are read into a diff::DiffFilesJob, and the old, new and
 * target paths are made absolute. The target is checked against both sources before a run
 * directory of its own is made. diff_files then writes the report, and the counts are printed in
 * the order added, removed, changed, unchanged, repeated keys.
 */
#include "cli/diff_command.h"

#include <ostream>

#include "cli/command_output.h"
#include "cli/options.h"
#include "cli/own_run_directory.h"
#include "cli/target_guard.h"
#include "diff/diff_files.h"

namespace tabulon::cli {

const char* const kDiffUsage =
    "       tabulon-cli diff --key COL [--key COL ...] [--header] [--sheet1 NAME] [--sheet2 NAME]\n"
    "                        [--delimiter C] [--columns LIST] [--trim] [--width] [--ignore-case]\n"
    "                        [--replace] [--encoding E] OLD NEW TARGET\n"
    "  The change report from OLD to NEW (sources as for compare, --header for csv/txt too):\n"
    "  records added, removed and changed, matched on the --key columns (letter case ignored).\n"
    "  --columns: the compared columns, A,B (default: every column both have). --trim ignores\n"
    "  blanks at both ends, --width full-width and half-width forms, --ignore-case letter case\n"
    "  in values. TARGET: .xlsx (sheets 汇总 新增 删除 修改 重复键) or .csv (one line per\n"
    "  difference; GB18030 unless --encoding utf-8, UTF-8 after a byte-order mark). Prints\n"
    "  新增 N，删除 N，修改 N，未变 N，重复键 N.\n";

namespace {

// Built once. --key may repeat but never be empty, and --columns may not be empty either. An empty
// --sheet1 or --sheet2 value is taken and left as no sheet named.
const std::vector<OptionSpec>& diff_options() {
    using Kind = OptionSpec::Kind;
    static const std::vector<OptionSpec> specs{
        {"--header"}, {"--trim"}, {"--width"}, {"--ignore-case"}, {"--replace"},
        {"--key", Kind::repeated_value, false}, {"--sheet1", Kind::value}, {"--sheet2", Kind::value},
        {"--delimiter", Kind::value}, {"--columns", Kind::value, false},
        {kEncodingOption, Kind::value, false}};
    return specs;
}

// The options read into job; not ok with the reason on wrong usage.
Status read_job(const ParsedOptions& options, diff::DiffFilesJob& job) {
    job.keys = options.values("--key");
    // At least one --key is needed, since records are matched on the keys.
    if (job.keys.empty()) return Status::invalid_argument("--key names a key column");
    const std::vector<std::string>& files = options.positionals();
    if (files.size() != 3) return Status::invalid_argument("name OLD NEW TARGET");
    job.header = options.has("--header");
    job.options.trim = options.has("--trim");
    job.options.width = options.has("--width");
    job.options.ignore_case = options.has("--ignore-case");
    // A sheet that is not given is an empty string, and the choice is left to diff_files.
    job.old_version = {files[0], options.value("--sheet1")};
    job.new_version = {files[1], options.value("--sheet2")};
    job.target = files[2];
    // The delimiter keeps the job's own default when --delimiter is absent.
    job.delimiter = options.value("--delimiter", job.delimiter);
    TABULON_RETURN_IF_ERROR(text_encoding(options, job.text_encoding));
    if (options.has("--columns")) {
        // Every item of the list must name a column. For example, "A,,B" splits into "A", "", "B",
        // and "A," ends in an empty item; both are refused with the whole list quoted. Without
        // --columns, job.columns is left untouched.
        job.columns = split_list(options.value("--columns"));
        for (const std::string& column : *job.columns)
            if (column.empty())
                return Status::invalid_argument("--columns holds an empty column name: \"" +
                                                options.value("--columns") + "\"");
    }
    return Status::ok();
}

}  // namespace

int diff_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedOptions options;
    diff::DiffFilesJob job;
    Status usage = parse_options(args, 1, diff_options(), options);
    if (usage) usage = read_job(options, job);
    if (!usage) return refuse_usage(err, "diff", usage.message());
    make_absolute(job.old_version.path);
    make_absolute(job.new_version.path);
    make_absolute(job.target);
    const std::vector<std::string> sources{job.old_version.path, job.new_version.path};
    // --replace is read here rather than into the job, because it matters only to the target
    // guard.
    if (Status st = check_target(job.target, sources, options.has("--replace")); !st)
        return report_error(err, st);
    OwnRunDirectory run_directory;
    if (!run_directory.ready()) return report_error(err, Status::io_error("cannot make a temporary run directory"));
    diff::DiffCounts counts;
    // No progress callback is passed. On failure nothing is printed on out, and the run directory
    // is still removed on return.
    if (Status st = diff::diff_files(job, counts, nullptr); !st) return report_error(err, st);
    out << "新增 " << counts.added << "，删除 " << counts.removed << "，修改 " << counts.changed
        << "，未变 " << counts.unchanged << "，重复键 " << counts.repeated << "\n";
    return 0;
}

}  // namespace tabulon::cli
