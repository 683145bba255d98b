/*
 * Gives each diff test a fresh temporary folder, whose inner folder name holds a space, brackets
 * and a quote, and points the work database's run directory inside it. SetUp must run before the
 * other helpers, and TearDown checks the sources, restores the run directory to the current path
 * and deletes the whole temporary folder. put writes source bytes and csv_job builds a job over
 * old.csv and new.csv. run diffs into counts_, which counts_line formats, and read_csv_report
 * decodes a saved csv report from the write encoding and splits its CR LF lines into fields.
 */
#include "diff/support/diff_scenario.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/untouched_sources.h"
#include "formats/encoding.h"
#include "workdb/work_database.h"

namespace tabulon::diff {

namespace fs = std::filesystem;

void DiffScenario::SetUp() {
    char pattern[] = "/tmp/tabulon-diff-XXXXXX";
    // mkdtemp fills in the XXXXXX, so runs never share a folder.
    dir_ = fs::path(mkdtemp(pattern)) / "版本 ]['";
    fs::create_directories(dir_ / "run");
    workdb::set_run_directory(dir_ / "run");
}

void DiffScenario::TearDown() {
    testing_support::check_sources_now();
    workdb::set_run_directory(fs::current_path());
    // Removing the parent deletes the folder mkdtemp made, not just the awkwardly named one inside
    // it.
    fs::remove_all(dir_.parent_path());
}

void DiffScenario::put(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
}

DiffFilesJob DiffScenario::csv_job(const std::vector<std::string>& keys, const std::string& target) const {
    DiffFilesJob job;
    job.old_version = {file("old.csv"), ""};
    job.new_version = {file("new.csv"), ""};
    job.keys = keys;
    job.header = true;
    job.target = file(target);
    return job;
}

Status DiffScenario::run(const DiffFilesJob& job) {
    // Reset first so that a failed run shows zeros instead of the previous run's counts.
    counts_ = DiffCounts{};
    return diff_files(job, counts_, nullptr);
}

std::string DiffScenario::counts_line() const {
    std::ostringstream s;
    s << "新增 " << counts_.added << "，删除 " << counts_.removed << "，修改 " << counts_.changed
      << "，未变 " << counts_.unchanged << "，重复键 " << counts_.repeated;
    return s.str();
}

namespace {

std::vector<std::string> split_csv_line(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes a doubled quote stands for one quote and skips its partner, so "a""b"
        // gives a"b.
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') fields.back() += c, ++i;
        else if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) fields.emplace_back();
        else fields.back() += c;
    }
    return fields;
}

}  // namespace

CsvRows read_csv_report(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string text;
    EXPECT_TRUE(decode_to_utf8(bytes.str(), kWriteEncoding, text).is_ok()) << path;
    CsvRows rows;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF: " << path;
        // Without this break a line lacking CR LF would make the loop search from the same start
        // forever.
        if (end == std::string::npos) break;
        rows.push_back(split_csv_line(text.substr(start, end - start)));
        start = end + 2;
    }
    return rows;
}

}  // namespace tabulon::diff
