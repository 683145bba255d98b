// Writing speed of the Excel writers: a generated table of `rows` rows × 6 columns (two texts,
// a number, a date-time, a whole number, a Yes/No) written as xlsx (into the Blank workbook, as
// the Excel 2007 export does, and as a new package) and as xls (rows capped at 65,535).
// Usage: excel_write_bench OUT_DIR [rows]; prints seconds, rows per second and file size.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/xls/xls_writer.h"
#include "formats/xlsx/blank_workbook.h"
#include "formats/xlsx/xlsx_writer.h"

using namespace tabulon;

class Generated : public TableReader {
public:
    explicit Generated(int64_t rows) : rows_(rows) {
        fields_ = {{"名称", FieldType::Text},   {"城市", FieldType::Text},
                   {"金额", FieldType::Double}, {"日期", FieldType::DateTime},
                   {"编号", FieldType::Long},   {"有效", FieldType::YesNo}};
    }
    const std::vector<Field>& fields() const override { return fields_; }
    Status next(Row& row, bool& has_row) override {
        has_row = at_ < rows_;
        if (!has_row) return Status::ok();
        static const char* cities[] = {"北京", "上海", "广州", "深圳", "杭州", "成都", "武汉"};
        row.resize(6);
        row[0] = Value::text("客户" + std::to_string(at_ * 7919 % 100003));
        row[1] = Value::text(cities[at_ % 7]);
        row[2] = Value::real(double(at_ % 100000) * 1.25);
        row[3] = Value::real(40000 + double(at_ % 5000) + (at_ % 3) * 0.25);
        row[4] = Value::integer(at_);
        row[5] = Value::integer(at_ % 2 ? -1 : 0);
        ++at_;
        return Status::ok();
    }

private:
    std::vector<Field> fields_;
    int64_t rows_, at_ = 0;
};

template <class F>
void measure(const char* what, const std::string& path, int64_t rows, F write) {
    std::error_code ec;
    auto start = std::chrono::steady_clock::now();
    Status s = write();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!s) {
        std::printf("%s: %s\n", what, s.to_string().c_str());
        return;
    }
    std::printf("%-28s %8lld rows  %6.3f s  %9.0f rows/s  %10llu bytes\n", what, (long long)rows,
                seconds, rows / seconds, (unsigned long long)std::filesystem::file_size(path, ec));
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [rows]\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    int64_t rows = argc > 2 ? std::stoll(argv[2]) : 100000;
    std::filesystem::create_directories(dir);
    std::string blank = dir + "/bench_blank.xlsx", fresh = dir + "/bench_new.xlsx",
                xls = dir + "/bench.xls";
    for (const std::string& p : {blank, fresh, xls}) std::filesystem::remove(p);
    measure("xlsx into Blank workbook", blank, rows, [&] {
        std::ofstream(blank, std::ios::binary) << xlsx::blank_workbook_image();
        Generated t(rows);
        return xlsx::add_sheet(blank, "结果", t);
    });
    measure("xlsx new package", fresh, rows, [&] {
        Generated t(rows);
        return xlsx::add_sheet(fresh, "结果", t);
    });
    int64_t xls_rows = rows < 65535 ? rows : 65535;
    measure("xls", xls, xls_rows, [&] {
        Generated t(xls_rows);
        return xls::write_workbook(xls, "结果", t);
    });
    return 0;
}
