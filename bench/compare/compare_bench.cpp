// The comparison road through the routines, timed step by step, with the longest time between
// two progress reports (a page repaints on each; the target is at most 250 ms).
//
//   compare_bench generate-csv DIR ROWS     a.csv, b.csv: 6 columns, keys half shared
//   compare_bench generate-xlsx DIR ROWS    a.xlsx, b.xlsx: the same rows as workbooks
//   compare_bench csv DIR                   import both, the three comparisons, each to csv
//   compare_bench xlsx DIR                  import both, common rows to xlsx
// The work database lies in DIR/run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "compare/comparison.h"
#include "engine/connection.h"
#include "exchange/import_table.h"
#include "workdb/blank_images.h"
#include "workdb/work_files.h"

using namespace tabulon;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Keys of file one are K0 .. K(rows-1), of file two K(rows/2) ..: half of each in the other.
std::string key(int64_t i, int64_t rows, int file) { return "K" + std::to_string(file == 1 ? i : rows / 2 + i); }

// Writes one comma-separated line per row with CR LF ends and no header: the key, a name cycling
// over 1000 values, i*3, a January date with day 1 to 28, a note cycling over 97 values, and 0 or
// 1. For file 2 with rows 4, i = 0 gives "K2,名称0,0,2024-01-1,备注 0,0". Binary mode keeps the CR LF
// bytes as written.
void write_csv(const fs::path& path, int64_t rows, int file) {
    std::ofstream out(path, std::ios::binary);
    for (int64_t i = 0; i < rows; ++i)
        out << key(i, rows, file) << ",名称" << i % 1000 << "," << i * 3 << ",2024-01-" << 1 + i % 28 << ",备注 "
            << i % 97 << "," << i % 2 << "\r\n";
}

// Measures the time between consecutive progress reports and keeps the longest gap together with
// the step names on either side of it. Because last is set when the object is built, the first gap
// runs from construction to the first report, under the name "start".
struct Gaps {
    Clock::time_point last = Clock::now();
    double longest_ms = 0;
    std::string longest_step;
    std::string previous_step = "start";
    int64_t previous_rows = -1;
    void report(std::string_view step, int64_t rows) {
        const auto now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - last).count();
        // The detailed line goes out only when COMPARE_BENCH_GAPS is set, with any value. Since
        // now was taken before this print, the printing time is counted in the next gap.
        if (ms > 250 && std::getenv("COMPARE_BENCH_GAPS"))
            std::fprintf(stderr, "gap %.0f ms: %s %lld -> %s %lld\n", ms, previous_step.c_str(),
                         static_cast<long long>(previous_rows), std::string(step).c_str(), static_cast<long long>(rows));
        if (ms > longest_ms) {
            longest_ms = ms;
            // A gap inside one step is labelled with that step alone. A gap across a change of
            // step is labelled "previous -> current".
            longest_step = previous_step == step ? std::string(step) : previous_step + " -> " + std::string(step);
        }
        last = now;
        previous_step = step;
        previous_rows = rows;
    }
};

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool check(const Status& st, const char* what) {
    if (st.is_ok()) return true;
    std::fprintf(stderr, "%s: %s\n", what, st.to_string().c_str());
    return false;
}

// Each call points the run directory at DIR/run and clears earlier work files first. It then
// imports a and b as 表一 and 表二 and runs the comparisons, so every timing starts from an empty work
// database. xlsx runs use the ace engine and csv runs use jet.
int run_road(const fs::path& dir, const std::string& kind) {
    fs::create_directories(dir / "run");
    workdb::set_run_directory(dir / "run");
    workdb::delete_work_files();
    // A single Gaps is shared by both imports and all comparisons. The pauses between steps,
    // including this program's own printf calls, are therefore counted as gaps too.
    Gaps gaps;  // from the first report to the last, across every step
    const exchange::Progress progress = [&](std::string_view step, int64_t rows) { gaps.report(step, rows); };
    const workdb::EngineKind engine = kind == "xlsx" ? workdb::EngineKind::ace : workdb::EngineKind::jet;
    for (const char* table : {"表一", "表二"}) {
        // Builds "DIR/a." or "DIR/b." and then appends the kind, giving for example DIR/a.csv.
        const std::string source = (dir / (std::string(table) == "表一" ? "a." : "b.") ).string() + kind;
        const auto start = Clock::now();
        Status st = kind == "csv" ? exchange::import_text_table(table, "6", source, "", progress).import
                                  : exchange::import_table(table, kind, source, "Sheet1", false, progress);
        if (!check(st, "import")) return 1;
        std::printf("import %-4s %s  %8.2f s\n", kind.c_str(), table, seconds_since(start));
    }
    const compare::Comparison all[] = {compare::Comparison::common_rows, compare::Comparison::one_without_two,
                                       compare::Comparison::two_without_one};
    for (compare::Comparison c : all) {
        // For workbooks only the common-rows comparison runs, which matches the usage text.
        if (kind == "xlsx" && c != compare::Comparison::common_rows) continue;
        // Each comparison takes only columns from the table or tables it keeps. Table two without
        // one takes 表二 columns, common rows takes 表一's F1 and F2 with 表二's F3, and one without two
        // takes 表一 columns.
        const std::vector<std::string> columns =
            c == compare::Comparison::two_without_one ? std::vector<std::string>{"表二.F1", "表二.F2", "表二.F3"}
            : c == compare::Comparison::common_rows   ? std::vector<std::string>{"表一.F1", "表一.F2", "表二.F3"}
                                                      : std::vector<std::string>{"表一.F1", "表一.F2", "表一.F3"};
        // The target file is named after the comparison's result table. It is removed first, so a
        // file left by an earlier run cannot remain in its place.
        const std::string target = (dir / (compare::result_table_name(c) + (kind == "csv" ? ".csv" : ".xlsx"))).string();
        fs::remove(target);
        const auto start = Clock::now();
        // Both tables are matched on their F1 field.
        const compare::ComparisonResult r = compare::run_comparison(engine, c, columns, "F1", "F1", target, progress);
        if (!check(r.status, "comparison")) return 1;
        std::printf("%-18s %9lld rows  %8.2f s (index, compare, save)\n", compare::result_table_name(c).c_str(),
                    static_cast<long long>(r.rows), seconds_since(start));
    }
    std::printf("longest time between progress reports: %.0f ms (in %s)\n", gaps.longest_ms, gaps.longest_step.c_str());
    return 0;
}

// Makes the workbooks through the engine. For each file it writes a temporary csv, copies it into
// table t1 or t2 of a scratch work database, then selects that table into Sheet1 of a new Excel
// 12.0 file.
int generate_xlsx(const fs::path& dir, int64_t rows) {
    const fs::path scratch = dir / "scratch.db";
    fs::remove(scratch);
    if (!check(engine::create_work_database(scratch), "scratch")) return 1;
    engine::Connection c;
    if (!check(c.open_path(scratch), "open")) return 1;
    for (int file : {1, 2}) {
        const fs::path csv = dir / ("gen" + std::to_string(file) + ".csv");
        write_csv(csv, rows, file);
        const std::string table = "t" + std::to_string(file);
        // In the Text source syntax, the folder is given as DATABASE and the file name as the
        // table.
        if (!check(c.execute("SELECT * INTO " + table + " FROM [Text;DATABASE=" + dir.string() + "/].[" +
                             csv.filename().string() + "]"),
                   "read"))
            return 1;
        const fs::path target = dir / (file == 1 ? "a.xlsx" : "b.xlsx");
        fs::remove(target);
        if (!check(c.execute("SELECT * INTO [Excel 12.0;DATABASE=" + target.string() + "].[Sheet1] FROM " + table),
                   "write"))
            return 1;
        // An early return 1 above skips this removal and the scratch cleanup, so the gen csv and
        // scratch.db stay in DIR after a failure.
        fs::remove(csv);
    }
    c.close();
    fs::remove(scratch);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: compare_bench generate-csv|generate-xlsx DIR ROWS | csv|xlsx DIR\n");
        return 2;
    }
    const std::string what = argv[1];
    const fs::path dir = argv[2];
    // ROWS defaults to 1,000,000 and is used only by the two generate modes.
    const int64_t rows = argc > 3 ? std::stoll(argv[3]) : 1000000;
    if (what == "generate-csv") {
        write_csv(dir / "a.csv", rows, 1);
        write_csv(dir / "b.csv", rows, 2);
        return 0;
    }
    if (what == "generate-xlsx") return generate_xlsx(dir, rows);
    if (what == "csv" || what == "xlsx") return run_road(dir, what);
    // An unknown mode returns 2 without printing the usage text.
    return 2;
}
