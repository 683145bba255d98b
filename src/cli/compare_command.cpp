#include "cli/compare_command.h"

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <system_error>

#include "compare/compare_files.h"
#include "workdb/work_database.h"

namespace tabulon::cli {

const char* const kCompareUsage =
    "       tabulon-cli compare (--common | --one-only | --two-only) --key1 COL --key2 COL\n"
    "                           [--header] [--sheet1 NAME] [--sheet2 NAME] [--delimiter C]\n"
    "                           [--result LIST] SOURCE1 SOURCE2 TARGET\n"
    "  SOURCE: .xls .xlsx .mdb .dbf .csv .txt; a workbook's first sheet unless --sheet1/2 names\n"
    "  one; an .mdb needs its table there. A csv/txt is read with as many columns as its widest\n"
    "  line, a .txt split at --delimiter (default \",\"). Columns are F1, F2, ... unless --header\n"
    "  takes a worksheet's first row as their names. --result: 表一.F1,表二.F3 (default: every\n"
    "  column of the table the result comes from, of both for --common). TARGET's extension\n"
    "  picks its kind: .xlsx .xls .csv .txt .mdb .dbf.\n";

namespace {

namespace fs = std::filesystem;

const std::map<std::string, compare::Comparison>& comparison_flags() {
    static const std::map<std::string, compare::Comparison> flags{
        {"--common", compare::Comparison::common_rows},
        {"--one-only", compare::Comparison::one_without_two},
        {"--two-only", compare::Comparison::two_without_one}};
    return flags;
}

std::vector<std::string> split_list(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        out.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

// Reads the options into job; false on wrong usage.
bool parse(const std::vector<std::string>& args, compare::CompareFilesJob& job) {
    int modes = 0;
    std::vector<std::string> files;
    std::map<std::string, std::string> values;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (auto it = comparison_flags().find(a); it != comparison_flags().end()) {
            job.comparison = it->second;
            ++modes;
        } else if (a == "--header") {
            job.header = true;
        } else if (a == "--key1" || a == "--key2" || a == "--sheet1" || a == "--sheet2" ||
                   a == "--delimiter" || a == "--result") {
            if (i + 1 >= args.size() || values.count(a)) return false;
            values[a] = args[++i];
        } else if (a.rfind("--", 0) == 0) {
            return false;
        } else {
            files.push_back(a);
        }
    }
    if (modes != 1 || files.size() != 3 || !values.count("--key1") || !values.count("--key2")) return false;
    job.key1 = values["--key1"];
    job.key2 = values["--key2"];
    job.one = {files[0], values["--sheet1"]};
    job.two = {files[1], values["--sheet2"]};
    job.target = files[2];
    if (values.count("--delimiter")) job.delimiter = values["--delimiter"];
    if (values.count("--result")) job.result_columns = split_list(values["--result"]);
    return true;
}

// Absolute paths, so the statements name the files wherever the work database lies.
void make_absolute(std::string& path) {
    std::error_code ec;
    const fs::path p = fs::absolute(path, ec);
    if (!ec) path = p.lexically_normal().string();
}

// A fresh run directory for the work database, the previous one restored and this one removed
// when the command ends.
class OwnRunDirectory {
public:
    OwnRunDirectory() : previous_(workdb::run_directory()) {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "tabulon-cli-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            dir_ = pattern;
            workdb::set_run_directory(dir_);
        }
    }
    ~OwnRunDirectory() {
        workdb::set_run_directory(previous_);
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    bool ready() const { return !dir_.empty(); }

private:
    fs::path previous_;
    fs::path dir_;
};

}  // namespace

int compare_command(const std::vector<std::string>& args, std::ostream& out) {
    compare::CompareFilesJob job;
    if (!parse(args, job)) return -1;
    make_absolute(job.one.path);
    make_absolute(job.two.path);
    make_absolute(job.target);
    OwnRunDirectory run_directory;
    if (!run_directory.ready()) {
        out << "error: cannot make a temporary run directory\n";
        return 1;
    }
    const Status st = compare::compare_files(job, nullptr);
    if (st.is_ok()) return 0;
    out << "error: " << st.to_string() << "\n";
    return 1;
}

}  // namespace tabulon::cli
