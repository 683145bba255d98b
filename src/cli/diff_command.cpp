#include "cli/diff_command.h"

#include <map>
#include <ostream>

#include "cli/own_run_directory.h"
#include "diff/diff_files.h"

namespace tabulon::cli {

const char* const kDiffUsage =
    "       tabulon-cli diff --key COL [--key COL ...] [--header] [--sheet1 NAME] [--sheet2 NAME]\n"
    "                        [--delimiter C] [--columns LIST] [--trim] [--width] [--ignore-case]\n"
    "                        OLD NEW TARGET\n"
    "  The change report from OLD to NEW (sources as for compare, --header for csv/txt too):\n"
    "  records added, removed and changed, matched on the --key columns (letter case ignored).\n"
    "  --columns: the compared columns, A,B (default: every column both have). --trim ignores\n"
    "  blanks at both ends, --width full-width and half-width forms, --ignore-case letter case\n"
    "  in values. TARGET: .xlsx (sheets 汇总 新增 删除 修改 重复键) or .csv (one line per\n"
    "  difference). Prints 新增 N，删除 N，修改 N，未变 N，重复键 N.\n";

namespace {

std::vector<std::string> split_names(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        out.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

bool* flag(const std::string& a, diff::DiffFilesJob& job) {
    if (a == "--header") return &job.header;
    if (a == "--trim") return &job.options.trim;
    if (a == "--width") return &job.options.width;
    if (a == "--ignore-case") return &job.options.ignore_case;
    return nullptr;
}

// Reads the options into job; false on wrong usage.
bool parse(const std::vector<std::string>& args, diff::DiffFilesJob& job) {
    std::vector<std::string> files;
    std::map<std::string, std::string> values;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (bool* f = flag(a, job)) {
            *f = true;
        } else if (a == "--key") {
            if (i + 1 >= args.size()) return false;
            job.keys.push_back(args[++i]);
        } else if (a == "--sheet1" || a == "--sheet2" || a == "--delimiter" || a == "--columns") {
            if (i + 1 >= args.size() || values.count(a)) return false;
            values[a] = args[++i];
        } else if (a.rfind("--", 0) == 0) {
            return false;
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 3 || job.keys.empty()) return false;
    job.old_version = {files[0], values["--sheet1"]};
    job.new_version = {files[1], values["--sheet2"]};
    job.target = files[2];
    if (values.count("--delimiter")) job.delimiter = values["--delimiter"];
    if (values.count("--columns")) job.columns = split_names(values["--columns"]);
    return true;
}

}  // namespace

int diff_command(const std::vector<std::string>& args, std::ostream& out) {
    diff::DiffFilesJob job;
    if (!parse(args, job)) return -1;
    make_absolute(job.old_version.path);
    make_absolute(job.new_version.path);
    make_absolute(job.target);
    OwnRunDirectory run_directory;
    if (!run_directory.ready()) {
        out << "error: cannot make a temporary run directory\n";
        return 1;
    }
    diff::DiffCounts counts;
    const Status st = diff::diff_files(job, counts, nullptr);
    if (!st.is_ok()) {
        out << "error: " << st.to_string() << "\n";
        return 1;
    }
    out << "新增 " << counts.added << "，删除 " << counts.removed << "，修改 " << counts.changed
        << "，未变 " << counts.unchanged << "，重复键 " << counts.repeated << "\n";
    return 0;
}

}  // namespace tabulon::cli
