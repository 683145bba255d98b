// Times the Text and dBASE drivers on a large csv, one phase per run so each run's peak memory
// is that phase's own:
//   bench_text generate <file.csv> <rows>    write the test file (6 columns)
//   bench_text import <folder> <file.csv>     read every row through the Text driver
//   bench_text copy-csv <folder> <in> <out>   read the csv and write it again as csv
//   bench_text copy-dbf <folder> <in> <out>   read the csv and write it as a dBASE table
// Each phase prints one line: phase, rows, seconds, rows per second, peak RSS in MB.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/drivers/dbase_driver.h"
#include "engine/drivers/text_driver.h"

using namespace tabulon;

namespace {

double peak_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// Counts the rows that pass through it.
class Counting : public TableReader {
public:
    explicit Counting(TableReader& in) : in_(in) {}
    const std::vector<Field>& fields() const override { return in_.fields(); }
    Status next(Row& row, bool& has) override {
        Status s = in_.next(row, has);
        if (has) ++rows;
        return s;
    }
    long rows = 0;

private:
    TableReader& in_;
};

int generate(const char* path, long rows) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return 1;
    std::fputs("id,name,amount,date,city,note\r\n", f);
    const char* cities[] = {"北京", "上海", "广州", "深圳", "杭州"};
    for (long i = 0; i < rows; ++i)
        std::fprintf(f, "%ld,客户%ld,%.2f,2024-%02ld-%02ld,%s,\"备注, %ld\"\r\n", i, i % 100003,
                     (i % 100000) / 7.0, i % 12 + 1, i % 28 + 1, cities[i % 5], i);
    return std::fclose(f) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_text generate|import|copy-csv|copy-dbf ...\n");
        return 2;
    }
    const std::string phase = argv[1];
    if (phase == "generate") return generate(argv[2], std::atol(argv[3]));
    ExternalDatabase db{"Text", {{"FMT", "Delimited"}, {"DATABASE", argv[2]}}};
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<TableReader> reader;
    Status s = text_driver()->open_source(db, argv[3], reader);
    long rows = 0;
    if (s && phase == "import") {
        Row row;
        bool has = true;
        while ((s = reader->next(row, has)) && has) ++rows;
    } else if (s && argc > 4) {
        Counting counting(*reader);
        ExternalDatabase target{phase == "copy-dbf" ? "dBASE III" : "Text",
                                {{"DATABASE", argv[2]}}};
        s = (phase == "copy-dbf" ? dbase_driver() : text_driver())
                ->create_target(target, argv[4], counting);
        rows = counting.rows;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!s) {
        std::fprintf(stderr, "%s failed: %s\n", phase.c_str(), s.to_string().c_str());
        return 1;
    }
    std::printf("%-9s %8ld rows %7.2f s %10.0f rows/s  peak RSS %6.1f MB\n", phase.c_str(), rows,
                seconds, rows / seconds, peak_mb());
    return 0;
}
