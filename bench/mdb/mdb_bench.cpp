// Writes a 1,000,000-row x 6-column table to a new .mdb and reads it back, beside the same table
// written as csv by the Text driver (when the engine has one) and beside mdb-export of the file.
// Usage: mdb_bench [rows] [folder]. Prints one line per step with seconds and rows per second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/driver.h"
#include "formats/table.h"

using namespace tabulon;

namespace {

// Produces a fixed sequence of six-field rows from 0 up to rows. A reader instance only moves
// forward, so each write needs a new instance.
class GeneratedTable : public TableReader {
public:
    explicit GeneratedTable(size_t rows) : rows_(rows) {}
    const std::vector<Field>& fields() const override { return fields_; }
    Status next(Row& row, bool& has_row) override {
        has_row = n_ < rows_;
        if (!has_row) return Status::ok();
        const auto i = int64_t(n_++);
        row.resize(6);
        row[0] = Value::integer(i);
        // Two rows in three get a "客户" name, and every row with i divisible by 3 gets "Customer ".
        // For i = 1 this gives "客户7919".
        row[1] = Value::text((i % 3 ? "客户" : "Customer ") + std::to_string(i * 7919 % 1000003));
        row[2] = Value::real(double(i) * 0.37);
        // The date column gets 36526.5 plus i mod 9000.
        row[3] = Value::real(36526.0 + double(i % 9000) + 0.5);
        row[4] = Value::real(double(i % 100000) / 100.0);
        // The Yes/No column gets -1 for odd rows and 0 for even rows.
        row[5] = Value::integer(i % 2 ? -1 : 0);
        return Status::ok();
    }

private:
    std::vector<Field> fields_ = {{"编号", FieldType::Long},     {"名称", FieldType::Text, 40},
                                  {"数量", FieldType::Double},   {"日期", FieldType::DateTime},
                                  {"金额", FieldType::Currency}, {"有效", FieldType::YesNo}};
    size_t rows_;
    size_t n_ = 0;
};

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void report(const char* step, double s, size_t rows) {
    std::printf("%-28s %8.2f s  %10.0f rows/s\n", step, s, double(rows) / s);
}

}  // namespace

int main(int argc, char** argv) {
    const size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    const std::filesystem::path dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
    const std::string mdb = (dir / "bench.mdb").string();
    std::filesystem::remove(mdb);

    ExternalDatabase access;
    access.options["DATABASE"] = mdb;
    GeneratedTable source(rows);
    auto t0 = std::chrono::steady_clock::now();
    // The same driver, found for the empty kind, writes the table here and reads it back further
    // down.
    Status s = find_driver("")->create_target(access, "结果表", source);
    if (!s.is_ok()) {
        std::fprintf(stderr, "mdb write failed: %s\n", s.to_string().c_str());
        return 1;
    }
    const double mdb_write = seconds_since(t0);
    report("write .mdb", mdb_write, rows);
    std::printf("%-28s %8.1f MB\n", ".mdb size", double(std::filesystem::file_size(mdb)) / 1e6);

    // The csv step runs only when a Text driver is present. It writes bench.csv into the same
    // folder, given as DATABASE, and the write-time ratio is printed beside the 1.5 target.
    if (Driver* text = find_driver("Text")) {
        ExternalDatabase folder;
        folder.kind = "Text";
        folder.options["DATABASE"] = dir.string();
        std::filesystem::remove(dir / "bench.csv");
        // A new generator is used because source has already been read to its end.
        GeneratedTable again(rows);
        t0 = std::chrono::steady_clock::now();
        s = text->create_target(folder, "bench.csv", again);
        const double csv_write = seconds_since(t0);
        if (s.is_ok()) {
            report("write .csv (Text driver)", csv_write, rows);
            std::printf("%-28s %8.2f (target <= 1.5)\n", "mdb / csv write time", mdb_write / csv_write);
        } else {
            std::printf("csv write failed: %s\n", s.to_string().c_str());
        }
    } else {
        std::printf("write .csv: no Text driver in this build\n");
    }

    std::unique_ptr<TableReader> reader;
    t0 = std::chrono::steady_clock::now();
    s = find_driver("")->open_source(access, "结果表", reader);
    size_t read = 0;
    Row row;
    // The read loop counts rows until the open has failed, next returns an error, or no rows
    // remain. The rate is then computed from the rows actually read.
    bool has_row = s.is_ok();
    while (has_row && reader->next(row, has_row).is_ok() && has_row) ++read;
    report("read .mdb (libmdb)", seconds_since(t0), read);
    if (read != rows) std::printf("read %zu rows of %zu\n", read, rows);

    t0 = std::chrono::steady_clock::now();
    const std::string command = "mdb-export '" + mdb + "' 结果表 > /dev/null";
    // A time is reported only when mdb-export exits with 0. Its rate uses the generated row count,
    // since the exported rows are not counted.
    if (std::system(command.c_str()) == 0) report("mdb-export of the same file", seconds_since(t0), rows);
    return 0;
}
