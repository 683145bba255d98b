// The advanced query on three loaded text tables: generate the files, load them under their
// temporary names, then one query with a two-row condition exported to csv. Prints the time of
// each phase. Usage:
//   advanced_bench generate DIR ROWS     writes DIR/a.csv, b.csv, c.csv (3 columns, no header)
//   advanced_bench run DIR               loads them and runs the query into DIR/out.csv

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "advanced/loading.h"
#include "advanced/operations.h"
#include "workdb/work_database.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace adv = tabulon::advanced;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void generate(const std::string& dir, long rows) {
    const char* names[] = {"a.csv", "b.csv", "c.csv"};
    for (int t = 0; t < 3; ++t) {
        std::ofstream out(dir + "/" + names[t], std::ios::binary);
        for (long i = 1; i <= rows; ++i)
            out << i << ",n" << (i * 7 + t) % 100000 << "," << (i * 13 + t * 5) % 1000 << "\r\n";
    }
}

int run(const std::string& dir) {
    const std::string run_dir = dir + "/run";
    std::filesystem::create_directories(run_dir);
    tabulon::workdb::set_run_directory(run_dir);
    tabulon::workdb::delete_work_files();
    const char* names[] = {"a.csv", "b.csv", "c.csv"};
    std::vector<std::string> tables;
    auto start = Clock::now();
    for (int t = 0; t < 3; ++t) {
        const std::string table = std::to_string(t + 1) + "_1";
        const adv::LoadResult loaded = adv::load_table({dir + "/" + names[t], table, "", false, "3", ""}, nullptr);
        if (!loaded.import) {
            std::fprintf(stderr, "load %s: %s\n", names[t], loaded.import.to_string().c_str());
            return 1;
        }
        tables.push_back(table);
    }
    std::printf("tabulon load 3 tables        %7.2f s\n", seconds_since(start));
    adv::QueryRequest query{{"1_1.F1", "2_1.F2", "3_1.F3"},
                            tables,
                            {{{"", "1_1", "F3", ">", "500"}, {"并且", "2_1", "F2", "like", "'n1*'"}}, false},
                            dir + "/out.csv"};
    std::filesystem::remove(query.target);
    start = Clock::now();
    // Each step's start, as the busy window would show it.
    std::string last_step;
    auto step_start = Clock::now();
    auto progress = [&](std::string_view step, int64_t) {
        if (step == last_step) return;
        if (!last_step.empty()) std::printf("  %-26s %7.2f s\n", last_step.c_str(), seconds_since(step_start));
        last_step = std::string(step);
        step_start = Clock::now();
    };
    const adv::OperationResult result = adv::advanced_query(query, progress);
    if (!last_step.empty()) std::printf("  %-26s %7.2f s\n", last_step.c_str(), seconds_since(step_start));
    if (result.outcome != adv::OperationResult::Outcome::saved) {
        std::fprintf(stderr, "query: %s\n", result.status.to_string().c_str());
        return 1;
    }
    std::printf("tabulon query + csv export   %7.2f s\n", seconds_since(start));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "generate" && argc > 3) {
        generate(argv[2], std::stol(argv[3]));
        return 0;
    }
    if (mode == "run") return run(argv[2]);
    std::fprintf(stderr, "usage: advanced_bench generate DIR ROWS | run DIR\n");
    return 2;
}
