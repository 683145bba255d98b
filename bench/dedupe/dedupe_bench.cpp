// Both de-duplications through the routines on a csv-sourced table: the csv imported as table
// one (as the custom text page imports it), then full-record removal and removal by one field,
// each into a csv target. Every record of the generated file occurs twice; the grouping field has
// a quarter as many values as there are records.
// Usage: dedupe_bench ROWS FOLDER. FOLDER becomes the run directory and keeps 结果表.mdb with
// 表一 for run.sh's comparison with tabulon-cli sql. Prints one line per step.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dedupe/dedupe_import.h"
#include "dedupe/dedupe_runs.h"
#include "dedupe/dedupe_tables.h"
#include "exchange/import_table.h"
#include "workdb/work_database.h"

using namespace tabulon;

namespace {

namespace fs = std::filesystem;

void write_source(const fs::path& path, long rows) {
    std::ofstream out(path, std::ios::binary);
    const long half = rows / 2;
    for (long i = 0; i < rows; ++i) {
        const long k = i % half;
        out << k << ',' << k % (rows / 4 + 1) << ",客户" << k * 7919 % 1000003 << ',' << k * 0.37
            << ",2024-01-" << 10 + k % 18 << ',' << (k % 2 ? "是" : "否") << "\r\n";
    }
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void report(const char* step, double s, long rows) {
    std::printf("%-34s %8.2f s  %10.0f rows/s\n", step, s, double(rows) / s);
}

bool check(const Status& st, const char* step) {
    if (st.is_ok()) return true;
    std::fprintf(stderr, "%s: %s\n", step, st.to_string().c_str());
    return false;
}

bool check(const dedupe::DedupeOutcome& o, const char* step) {
    if (!check(o.status, step)) return false;
    std::printf("  read %lld, removed %lld\n", (long long)o.rows_read, (long long)o.rows_removed);
    return o.written();
}

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    workdb::set_run_directory(folder);
    const fs::path source = folder / "source.csv";
    write_source(source, rows);

    auto t0 = std::chrono::steady_clock::now();
    const exchange::TextImportResult imported =
        exchange::import_text_table("表一", "6", source.string(), ",", {});
    if (!check(imported.import, "import")) return 1;
    report("import csv as 表一", seconds_since(t0), rows);

    t0 = std::chrono::steady_clock::now();
    if (!check(dedupe::copy_table_one(dedupe::kFullCopy), "copy")) return 1;
    const auto full = dedupe::write_distinct_records(workdb::EngineKind::jet,
                                                     (folder / "full.csv").string(), {});
    const double full_s = seconds_since(t0);
    if (!check(full, "full")) return 1;
    report("full records -> csv (routines)", full_s, rows);

    t0 = std::chrono::steady_clock::now();
    const auto field = dedupe::dedupe_table_one("F2", (folder / "field.csv").string(), {});
    const double field_s = seconds_since(t0);
    if (!check(field, "field")) return 1;
    report("field F2 -> csv (routines)", field_s, rows);
    return 0;
}
