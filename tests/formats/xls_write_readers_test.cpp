// Excel 97-2003 files written by write_workbook, opened by xlrd, LibreOffice and FreeXL (the
// library our own reader uses). Skipped when a reader is missing.

#include <freexl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/scratch_folder.h"
#include "formats/support/excel_write_samples.h"
#include "formats/support/external_readers.h"
#include "formats/xls/xls_writer.h"

namespace tabulon::xls {
namespace {

namespace fs = std::filesystem;
using namespace tabulon::excel_write_test;

// A workbook written by write_all, with its sheet name and the sample it came from; the sample is
// used to build the values each outside reader should see.
struct Written {
    std::string path, sheet;
    SampleTable table;
};

class XlsWriteReaders : public ::testing::Test {
protected:
    // Places a file name inside this test's scratch folder.
    std::string file(const std::string& name) { return dir_ + "/" + name; }

    // A small mixed table, and 6,000 distinct strings: a shared string table of many CONTINUE
    // records whose strings cross record boundaries.
    std::vector<Written> write_all() {
        std::vector<Written> out;
        // Writes one sample through its reader. A failed write is only an EXPECT, so the other
        // file is still written and the entry is still added for the readers to try.
        auto add = [&](const std::string& name, const std::string& sheet, const SampleTable& t) {
            MemoryTable reader = t.reader();
            Status s = write_workbook(file(name), sheet, reader);
            EXPECT_TRUE(s) << s.to_string();
            out.push_back({file(name), sheet, t});
        };
        // The sheet name is seven Chinese characters, so the writer has to store it as UTF-16.
        add("mixed.xls", "表一表二共有数", mixed_sample());
        add("strings.xls", "strings", many_strings_sample(6000));
        return out;
    }

    testing_support::ScratchFolder scratch_{"tabulon-xlsr"};
    const std::string dir_ = scratch_.path().string();
};

// The expected values go to a JSON file beside the workbook. kXlrdCheck gets workbook, sheet and
// JSON, and passes only when it exits with 0 and its output starts with "OK ".
TEST_F(XlsWriteReaders, XlrdReadsEveryValue) {
    if (!have_python_module("xlrd")) GTEST_SKIP() << "python3-xlrd is not installed";
    for (const Written& w : write_all()) {
        std::string json = w.path + ".json", output;
        std::ofstream(json, std::ios::binary) << expected_json(w.table);
        ASSERT_EQ(run_python(kXlrdCheck, {w.path, w.sheet, json}, output), 0) << output;
        EXPECT_EQ(output.substr(0, 3), "OK ") << w.path << ": " << output;
    }
}

// Three fixed seeds make the random tables the same on every run, so a failure can be reproduced
// by its seed.
TEST_F(XlsWriteReaders, XlrdReadsRandomTables) {
    if (!have_python_module("xlrd")) GTEST_SKIP() << "python3-xlrd is not installed";
    for (unsigned seed : {1u, 2u, 3u}) {
        SampleTable t = random_sample(seed, 400);
        std::string path = file("random" + std::to_string(seed) + ".xls"), json = path + ".json";
        MemoryTable reader = t.reader();
        ASSERT_TRUE(write_workbook(path, "随机", reader));
        std::ofstream(json, std::ios::binary) << expected_json(t);
        std::string output;
        ASSERT_EQ(run_python(kXlrdCheck, {path, "随机", json}, output), 0) << output;
        EXPECT_EQ(output.substr(0, 3), "OK ") << "seed " << seed << ": " << output;
    }
}

// 65,535 rows of 10 numbers: the largest sheet allowed, a stream of 11 MB whose FAT needs DIFAT.
class NumberRows : public TableReader {
public:
    // Ten Double fields named n0 to n9.
    NumberRows() {
        for (int i = 0; i < 10; ++i) fields_.push_back({"n" + std::to_string(i), FieldType::Double});
    }
    const std::vector<Field>& fields() const override { return fields_; }
    // has_row is true while at_ runs from 0 to 65534, so 65,535 rows, each with all ten cells set
    // to the row's index. On the last call at_ still goes up and row is filled, but has_row is
    // false.
    Status next(Row& row, bool& has_row) override {
        has_row = at_ < 65535;
        row.assign(10, Value::real(double(at_++)));
        return Status::ok();
    }

private:
    std::vector<Field> fields_;
    int at_ = 0;
};

TEST_F(XlsWriteReaders, XlrdReadsTheLargestSheet) {
    if (!have_python_module("xlrd")) GTEST_SKIP() << "python3-xlrd is not installed";
    NumberRows rows;
    ASSERT_TRUE(write_workbook(file("full.xls"), "满", rows));
    // The header holds 109 FAT sector numbers, and each 512-byte FAT sector maps 128 sectors of
    // 512 bytes; a file over 512 * 128 * 109 = 7,143,424 bytes therefore needs DIFAT sectors.
    EXPECT_GT(fs::file_size(file("full.xls")), uint64_t(512) * 128 * 109);
    std::string output;
    ASSERT_EQ(run_python("import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1]); s = b.sheet_by_index(0)\n"
                         "print(b.sheet_names(), s.nrows, s.ncols, s.cell_value(65535, 9))\n",
                         {file("full.xls")}, output),
              0) << output;
    // xlrd also counts the header row, so it sees 65,536 rows. Row 65535 is the last data row,
    // whose index and values are 65534.
    EXPECT_EQ(output, "['满'] 65536 10 65534.0\n");
}

// LibreOffice converts all files in one call. The result is keyed by path, and each workbook must
// come back as one sheet with its name and CSV.
TEST_F(XlsWriteReaders, LibreOfficeConvertsEverySheet) {
    if (!have_soffice()) GTEST_SKIP() << "LibreOffice is not installed";
    std::vector<Written> written = write_all();
    std::vector<std::string> paths;
    for (const Written& w : written) paths.push_back(w.path);
    std::string error;
    auto converted = soffice_sheets_as_csv(paths, error);
    ASSERT_FALSE(converted.empty()) << error;
    for (const Written& w : written) {
        const auto& sheets = converted[w.path];
        ASSERT_EQ(sheets.size(), 1u) << w.path;
        EXPECT_EQ(sheets[0].name, w.sheet);
        // LibreOffice shows BIFF Booleans in a General cell as 1 and 0.
        EXPECT_EQ(sheets[0].csv, expected_csv(w.table, "1", "0")) << w.path;
    }
}

// Opens only the mixed workbook, written[0]. The 6 x 6 dimensions include the header row.
TEST_F(XlsWriteReaders, FreeXlReadsTextNumbersDatesAndBooleans) {
    std::vector<Written> written = write_all();
    const void* handle = nullptr;
    ASSERT_EQ(freexl_open(written[0].path.c_str(), &handle), FREEXL_OK);
    const char* name = nullptr;
    ASSERT_EQ(freexl_get_worksheet_name(handle, 0, &name), FREEXL_OK);
    EXPECT_STREQ(name, "表一表二共有数");
    ASSERT_EQ(freexl_select_active_worksheet(handle, 0), FREEXL_OK);
    unsigned int rows = 0;
    unsigned short columns = 0;
    // The status this call returns is not checked; the dimension checks below catch a failure.
    freexl_worksheet_dimensions(handle, &rows, &columns);
    EXPECT_EQ(rows, 6u);
    EXPECT_EQ(columns, 6u);
    // Renders one cell as type and value: text, date and datetime cells carry text_value, doubles
    // are printed with six decimals, and any other type prints int_value.
    auto text = [&](unsigned r, unsigned short c) {
        FreeXL_CellValue v;
        freexl_get_cell_value(handle, r, c, &v);
        bool textual = v.type == FREEXL_CELL_SST_TEXT || v.type == FREEXL_CELL_TEXT ||
                       v.type == FREEXL_CELL_DATE || v.type == FREEXL_CELL_DATETIME;
        if (textual) return std::to_string(v.type) + ":" + v.value.text_value;
        if (v.type == FREEXL_CELL_DOUBLE) return "d:" + std::to_string(v.value.double_value);
        if (v.type == FREEXL_CELL_NULL) return std::string("null");
        return std::to_string(v.type) + ":" + std::to_string(v.value.int_value);
    };
    EXPECT_EQ(text(0, 0), std::to_string(FREEXL_CELL_SST_TEXT) + ":名称");
    EXPECT_EQ(text(1, 0), std::to_string(FREEXL_CELL_SST_TEXT) + ":北京");
    EXPECT_EQ(text(1, 1), "d:1.500000");
    // A date is reported as a DATE cell with ISO text, and a date with a time of day as DATETIME.
    EXPECT_EQ(text(1, 2), std::to_string(FREEXL_CELL_DATE) + ":2023-03-15");
    EXPECT_EQ(text(2, 2), std::to_string(FREEXL_CELL_DATETIME) + ":2023-03-15 18:00:00");
    // FreeXL reports the written Boolean as an INT cell holding 1.
    EXPECT_EQ(text(1, 3), std::to_string(FREEXL_CELL_INT) + ":1");
    EXPECT_EQ(text(3, 0), "null");
    freexl_close(handle);
}

}  // namespace
}  // namespace tabulon::xls
