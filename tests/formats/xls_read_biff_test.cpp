// Our own pass over xls files: the compound-file stream reader and the BIFF records FreeXL
// skips, on a crafted Excel 95 workbook, on damaged containers and on garbage records.
#include <gtest/gtest.h>

#include <random>

#include "formats/support/excel_read_support.h"
#include "formats/xls/biff_cells.h"
#include "formats/xls/compound_file.h"
#include "formats/xls/xls_reader.h"

namespace tabulon::xls {
namespace {

using testing::excel_fixture;

void put_u32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char(value >> (8 * i));
}

TEST(XlsReadBiff, Excel95WorkbookWithGbkTextAndFormula) {
    const std::string path = excel_fixture("biff5_gbk.xls");
    std::vector<std::string> sheets;
    ASSERT_TRUE(list_sheets(path, sheets));
    EXPECT_EQ(sheets, std::vector<std::string>{"数据表"});
    testing::TableDump dump;
    ASSERT_TRUE(testing::read_workbook_sheet(path, "数据表", true, dump));
    EXPECT_EQ(testing::names_of(dump), "姓名|数量|日期|会员");
    EXPECT_EQ(testing::types_of(dump), "Text|Double|Date/Time|Yes/No");
    EXPECT_EQ(testing::rows_text(dump),
              (std::vector<std::string>{"张三|1.5|2024-02-29|-1", "李四|7|-|0"}));
}

TEST(XlsReadBiff, StreamsOfACompoundFile) {
    const std::string biff8 = testing::read_file(excel_fixture("calc_sheets.xls"));
    std::string stream;
    ASSERT_TRUE(read_compound_stream(biff8, "workbook", stream));
    ASSERT_GE(stream.size(), 4u);
    EXPECT_EQ(stream.substr(0, 2), std::string("\x09\x08", 2));
    EXPECT_EQ(read_compound_stream(biff8, "Book", stream).code(), Status::Code::not_found);
    // calc_formulas.xls is small: its workbook stream lives in the mini stream.
    const std::string small = testing::read_file(excel_fixture("calc_formulas.xls"));
    ASSERT_TRUE(read_compound_stream(small, "Workbook", stream));
    EXPECT_EQ(stream.substr(0, 2), std::string("\x09\x08", 2));
}

TEST(XlsReadBiff, DamagedCompoundFilesAreRefusedNotFollowed) {
    const std::string good = testing::read_file(excel_fixture("biff5_gbk.xls"));
    // The file's layout: FAT in sector 0 (offset 512), directory in sector 1 (offset 1024),
    // the Book stream from sector 2 on.
    std::string looping = good;
    put_u32(looping, 512 + 4 * 3, 2);           // sector 3 leads back to sector 2
    std::string past_end = good;
    put_u32(past_end, 1024 + 128 + 116, 5000);  // the stream starts past the end of the file
    std::string bad_shift = good;
    bad_shift[0x1E] = 7;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a looping chain", looping},
        {"a chain past the end", past_end},
        {"an impossible sector size", bad_shift},
        {"a header alone", good.substr(0, 512)},
        {"no header", "not a compound file"},
    };
    for (const auto& [what, bytes] : cases) {
        std::string stream;
        Status status = read_compound_stream(bytes, "Book", stream);
        EXPECT_EQ(status.code(), Status::Code::corrupt) << what << ": " << status.to_string();
    }
}

TEST(XlsReadBiff, GarbageRecordsNeverReadOutOfBounds) {
    // Random record streams after a BOF: whatever they say, the scan stays inside the bytes
    // (run under AddressSanitizer in CI).
    std::mt19937 random(20240229);
    const std::string bof("\x09\x08\x08\x00\x00\x06\x05\x00\x00\x00\x00\x00", 12);
    for (int round = 0; round < 500; ++round) {
        std::string stream = bof;
        const size_t size = random() % 600;
        for (size_t i = 0; i < size; ++i) stream += char(random() % 7 == 0 ? 0x06 : random());
        if (round % 2) {
            // A BoundSheet pointing at the start, then garbage as the sheet.
            stream = bof + std::string("\x85\x00\x08\x00\x00\x00\x00\x00\x00\x00\x01\x41", 12) +
                     stream.substr(12);
        }
        std::vector<PlacedCell> cells;
        (void)read_biff_extra_cells(stream, 0, cells);
    }
}

}  // namespace
}  // namespace tabulon::xls
