/*
 * Implements the compare command: the arguments are parsed against a fixed option table, read into
 * a CompareFilesJob, and then run by compare_files. Usage errors return -1 so that the caller
 * prints the usage; later failures return 1 through report_error. The paths are made absolute
 * before the target check. An OwnRunDirectory has to report ready before the comparison starts,
 * and the number of records written is printed only on success.
 */
#include "cli/compare_command.h"

#include <algorithm>
#include <map>
#include <ostream>

#include "cli/command_output.h"
#include "cli/options.h"
#include "cli/own_run_directory.h"
#include "cli/target_guard.h"
#include "compare/compare_files.h"
#include "workdb/work_database.h"

namespace tabulon::cli {

const char* const kCompareUsage =
    "       tabulon-cli compare (--common | --one-only | --two-only) --key1 COL --key2 COL\n"
    "                           [--key1 COL --key2 COL ...] [--trim] [--width] [--header]\n"
    "                           [--sheet1 NAME] [--sheet2 NAME] [--delimiter C] [--replace]\n"
    "                           [--encoding E] [--result LIST] SOURCE1 SOURCE2 TARGET\n"
    "  SOURCE: .xls .xlsx .mdb .dbf .csv .txt; a workbook's first sheet unless --sheet1/2 names\n"
    "  one; an .mdb needs its table there. A csv/txt is read with as many columns as its widest\n"
    "  line, a .txt split at --delimiter (default \",\"). Columns are F1, F2, ... unless --header\n"
    "  takes the first row (of a worksheet, a csv or a txt file) as their names. Several --key1\n"
    "  and --key2, as many of each: rows match when every --key1 column equals the --key2 column\n"
    "  given in the same place. --trim ignores blanks at both ends of the keys, --width\n"
    "  full-width and half-width forms; the rows written keep their values. --result:\n"
    "  表一.F1,表二.F3 (default: every column of the table the result comes from, of both for\n"
    "  --common). TARGET's extension picks its kind: .xlsx .xls .csv .txt .mdb .dbf; a .csv or\n"
    "  .txt TARGET is GB18030 unless --encoding utf-8 (UTF-8 after a byte-order mark). An\n"
    "  existing TARGET is replaced only with --replace; a TARGET that is one of the sources never.\n"
    "  Prints the records written.\n";

namespace {

// Maps each mode flag to its comparison; read_job counts how many of them are present, so giving
// two modes is refused rather than letting one silently win.
const std::map<std::string, compare::Comparison>& comparison_flags() {
    static const std::map<std::string, compare::Comparison> flags{
        {"--common", compare::Comparison::common_rows},
        {"--one-only", compare::Comparison::one_without_two},
        {"--two-only", compare::Comparison::two_without_one}};
    return flags;
}

const std::vector<OptionSpec>& compare_options() {
    using Kind = OptionSpec::Kind;
    // Flags without a kind take no value; --key1 and --key2 may repeat, so that several key pairs
    // can be given.
    static const std::vector<OptionSpec> specs{
        {"--common"}, {"--one-only"}, {"--two-only"}, {"--header"}, {"--replace"}, {"--trim"}, {"--width"},
        {"--key1", Kind::repeated_value, false}, {"--key2", Kind::repeated_value, false},
        {"--sheet1", Kind::value}, {"--sheet2", Kind::value}, {"--delimiter", Kind::value},
        {"--result", Kind::value, false}, {kEncodingOption, Kind::value, false}};
    return specs;
}

// The options read into job; not ok with the reason on wrong usage.
Status read_job(const ParsedOptions& options, compare::CompareFilesJob& job) {
    int modes = 0;
    // The loop may assign job.comparison more than once, but modes counts every present flag, and
    // any count other than one is refused before the value is used.
    for (const auto& [flag, comparison] : comparison_flags()) {
        if (!options.has(flag)) continue;
        job.comparison = comparison;
        ++modes;
    }
    if (modes != 1) return Status::invalid_argument("give one of --common, --one-only, --two-only");
    if (!options.has("--key1") || !options.has("--key2"))
        return Status::invalid_argument("--key1 and --key2 name the key columns");
    const std::vector<std::string>& files = options.positionals();
    // Exactly three positionals, in order: the two sources, then the target.
    if (files.size() != 3) return Status::invalid_argument("name SOURCE1 SOURCE2 TARGET");
    const std::vector<std::string>& one = options.values("--key1");
    const std::vector<std::string>& two = options.values("--key2");
    // For example, --key1 A --key1 B --key2 X gives "--key1 is given more often than --key2 (2 and
    // 1): key columns go in pairs".
    if (one.size() != two.size()) {
        // Named first: the option given once too often.
        const bool more_one = one.size() > two.size();
        return Status::invalid_argument(std::string(more_one ? "--key1" : "--key2") + " is given more often than " +
                                        (more_one ? "--key2" : "--key1") + " (" +
                                        std::to_string(std::max(one.size(), two.size())) + " and " +
                                        std::to_string(std::min(one.size(), two.size())) +
                                        "): key columns go in pairs");
    }
    // Keys pair by position: the i-th --key1 goes with the i-th --key2.
    for (size_t i = 0; i < one.size(); ++i) job.keys.push_back({one[i], two[i]});
    job.cleanup = {options.has("--trim"), options.has("--width")};
    job.header = options.has("--header");
    job.one = {files[0], options.value("--sheet1")};
    job.two = {files[1], options.value("--sheet2")};
    job.target = files[2];
    // Without --delimiter, the job's own default is kept.
    job.delimiter = options.value("--delimiter", job.delimiter);
    TABULON_RETURN_IF_ERROR(text_encoding(options, job.export_options.text_encoding));
    if (options.has("--result")) {
        // Any empty name produced by the split is refused, and the message quotes the whole list
        // as given.
        job.result_columns = split_list(options.value("--result"));
        for (const std::string& column : *job.result_columns)
            if (column.empty())
                return Status::invalid_argument("--result holds an empty column name: \"" +
                                                options.value("--result") + "\"");
    }
    return Status::ok();
}

}  // namespace

int compare_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedOptions options;
    compare::CompareFilesJob job;
    Status usage = parse_options(args, 1, compare_options(), options);
    // read_job runs only after parsing succeeded, and either failure is reported as usage with the
    // command's name.
    if (usage) usage = read_job(options, job);
    if (!usage) return refuse_usage(err, "compare", usage.message());
    // All three paths are made absolute before the target check compares the target with the
    // sources.
    make_absolute(job.one.path);
    make_absolute(job.two.path);
    make_absolute(job.target);
    // A target that is one of the sources, or an existing target without --replace, is refused
    // here before any run directory is made or any work is done.
    if (Status st = check_target(job.target, {job.one.path, job.two.path}, options.has("--replace")); !st)
        return report_error(err, st);
    OwnRunDirectory run_directory;
    if (!run_directory.ready()) return report_error(err, Status::io_error("cannot make a temporary run directory"));
    int64_t written = 0;
    // written receives the count of records in the result, and it is printed only when the
    // comparison succeeded.
    const Status st = compare::compare_files(job, nullptr, &written);
    if (!st) return report_error(err, st);
    out << "records written: " << written << "\n";
    return 0;
}

}  // namespace tabulon::cli
