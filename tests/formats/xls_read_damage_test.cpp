// Workbooks damaged as crafted or broken files are: the compound file's directory and chains, and
// the workbook stream's records. Each is refused with a reason before FreeXL reads it (FreeXL
// reads past its buffers on a crafted directory, and reads a stream with a record of the wrong
// length as a sheet of other values), never read as a smaller or different sheet.
#include <gtest/gtest.h>

#include <functional>

#include "common/scratch_folder.h"
#include "formats/support/excel_read_support.h"
#include "formats/table.h"
#include "formats/xls/biff_check.h"
#include "formats/xls/compound_file.h"
#include "formats/xls/xls_writer.h"

namespace tabulon::xls {
namespace {

uint16_t get_u16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
void put_u16(std::string& b, size_t at, uint16_t value) {
    b[at] = char(value);
    b[at + 1] = char(value >> 8);
}
void put_u32(std::string& b, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(value >> (8 * i));
}

// An 11 x 8 sheet of numbers from our own writer: the workbook stream runs contiguously from
// sector 0 (byte 512), and the directory's second entry is the stream's.
class DamagedXls : public ::testing::Test {
protected:
    static constexpr size_t kStreamStart = 512;

    void SetUp() override {
        std::vector<Field> fields;
        for (int c = 1; c <= 8; ++c) fields.push_back({"c" + std::to_string(c), FieldType::Double, 8, false});
        std::vector<Row> rows;
        for (int r = 0; r < 11; ++r) {
            Row row;
            for (int c = 0; c < 8; ++c) row.push_back(Value::real(r * 10 + c + 0.5));
            rows.push_back(row);
        }
        MemoryTable table(fields, rows);
        ASSERT_TRUE(write_workbook(dir_ + "/good.xls", "data", table));
        good_ = testing::read_file(dir_ + "/good.xls");
        const std::string name("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
        stream_entry_ = good_.find(name);
        ASSERT_NE(stream_entry_, std::string::npos);
    }

    // Offsets in the file of every record of the workbook stream with this type.
    std::vector<size_t> records(uint16_t type) const {
        std::vector<size_t> found;
        const size_t end = kStreamStart + get_u16(good_, stream_entry_ + 120);
        for (size_t at = kStreamStart; at + 4 <= end && (at == kStreamStart || get_u16(good_, at) != 0);
             at += 4 + get_u16(good_, at + 2))
            if (get_u16(good_, at) == type) found.push_back(at);
        return found;
    }

    // Reads the damaged copy as the importer does; the table must not come out.
    Status read(const std::string& bytes) {
        const std::string path = dir_ + "/damaged.xls";
        testing::write_file(path, bytes);
        testing::TableDump dump;
        return testing::read_workbook_sheet(path, "data", true, dump);
    }

    testing_support::ScratchFolder scratch_{"tabulon-xls-damage"};
    const std::string dir_ = scratch_.path().string();
    std::string good_;
    size_t stream_entry_ = 0;
};

TEST_F(DamagedXls, TheUndamagedWorkbookReadsWhole) {
    testing::TableDump dump;
    ASSERT_TRUE(testing::read_workbook_sheet(dir_ + "/good.xls", "data", true, dump));
    EXPECT_EQ(dump.fields.size(), 8u);
    EXPECT_EQ(dump.rows.size(), 11u);
    EXPECT_TRUE(check_compound_file(good_));
}

TEST_F(DamagedXls, CraftedCompoundFilesAreRefusedBeforeFreeXlReadsThem) {
    const size_t directory = stream_entry_ - 128;
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* words;
    };
    const Case cases[] = {
        // The crafted file of the report: FreeXL converted 65,535 bytes of a 64-byte name.
        {"a name length of 0xFFFF", [&](std::string& b) { put_u16(b, stream_entry_ + 64, 0xFFFF); }, "name"},
        {"an odd name length", [&](std::string& b) { put_u16(b, stream_entry_ + 64, 17); }, "name"},
        {"an unused entry with a name length", [&](std::string& b) { put_u16(b, directory + 3 * 128 + 64, 0x2000); }, "name"},
        {"a name without its zero", [&](std::string& b) { put_u16(b, stream_entry_ + 16, 'x'); }, "terminating zero"},
        {"a link to no entry", [&](std::string& b) { put_u32(b, directory + 76, 4000); }, "does not exist"},
        {"a stream larger than the file", [&](std::string& b) { put_u32(b, stream_entry_ + 120, 0x7FFFFFF0); }, "stream"},
        {"a stream cut short by its chain", [&](std::string& b) { put_u32(b, stream_entry_ + 120, uint32_t(b.size() - 600)); }, "stream"},
        {"a root entry of the wrong type", [&](std::string& b) { b[directory + 66] = 2; }, "root"},
        {"a byte order mark", [&](std::string& b) { b[0x1C] = 0; }, "byte order"},
        {"a count of FAT sectors", [&](std::string& b) { put_u32(b, 0x2C, 0x00FFFFFF); }, "FAT sectors"},
        {"a mini stream past the end", [&](std::string& b) { put_u32(b, directory + 116, 90000); }, "sector"},
    };
    for (const Case& c : cases) {
        std::string bytes = good_;
        c.damage(bytes);
        const Status read_status = read(bytes);
        EXPECT_EQ(read_status.code(), Status::Code::corrupt) << c.what << ": " << read_status.to_string();
        EXPECT_NE(read_status.message().find(c.words), std::string::npos) << c.what << ": " << read_status.message();
        EXPECT_NE(read_status.message().find("damaged.xls"), std::string::npos) << read_status.message();
    }
}

TEST_F(DamagedXls, AStreamThatDoesNotParseToItsEndIsRefusedNotReadAsOtherCells) {
    const std::vector<size_t> numbers = records(0x0203);
    const std::vector<size_t> ends = records(0x000A);
    ASSERT_GE(numbers.size(), 80u);
    ASSERT_EQ(ends.size(), 2u) << "globals and one sheet";
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* words;
    };
    const Case cases[] = {
        // One NUMBER of length 0 once made the sheet one column named TRUE with no rows.
        {"a NUMBER record of length 0", [&](std::string& b) { put_u16(b, numbers[20] + 2, 0); }, "NUMBER"},
        {"an RK record of length 0xFFF0",
         [&](std::string& b) { put_u16(b, numbers[30], 0x027E); put_u16(b, numbers[30] + 2, 0xFFF0); }, "65520"},
        {"a NUMBER record of 8 bytes", [&](std::string& b) { put_u16(b, numbers[5] + 2, 8); }, "NUMBER"},
        {"no EOF after the sheet", [&](std::string& b) { put_u16(b, ends[1], 0x0000); }, "ends"},
        {"a record before the first BOF", [&](std::string& b) { put_u16(b, kStreamStart, 0x0012); }, "BOF"},
    };
    for (const Case& c : cases) {
        std::string bytes = good_;
        c.damage(bytes);
        const Status read_status = read(bytes);
        EXPECT_EQ(read_status.code(), Status::Code::corrupt) << c.what << ": " << read_status.to_string();
        EXPECT_NE(read_status.message().find(c.words), std::string::npos) << c.what << ": " << read_status.message();
    }
}

// A stream of globals naming one sheet at `sheet_at` (its own end when 0), then that sheet.
std::string workbook_stream(const std::string& sheet, uint32_t sheet_at = 0) {
    const std::string bof("\x09\x08\x10\x00" "\x00\x06\x05\x00" "\x00\x00\x00\x00" "\x00\x00\x00\x00" "\x00\x00\x00\x00", 20);
    const std::string eof("\x0A\x00\x00\x00", 4);
    std::string bound_sheet("\x85\x00\x09\x00" "\x00\x00\x00\x00" "\x00\x00\x01\x00" "S", 13);
    const uint32_t at = sheet_at ? sheet_at : uint32_t(bof.size() + bound_sheet.size() + eof.size());
    put_u32(bound_sheet, 4, at);
    return bof + bound_sheet + eof + sheet;
}

TEST(BiffCheck, EverySheetMustBeWhereTheListSaysWhatFollowsTheLastIsNotRead) {
    const std::string bof("\x09\x08\x10\x00" "\x00\x06\x10\x00" "\x00\x00\x00\x00" "\x00\x00\x00\x00" "\x00\x00\x00\x00", 20);
    const std::string eof("\x0A\x00\x00\x00", 4);
    EXPECT_TRUE(check_workbook_stream(workbook_stream(bof + eof)));
    EXPECT_TRUE(check_workbook_stream(workbook_stream(bof + eof) + std::string(300, '\0')));
    EXPECT_TRUE(check_workbook_stream(workbook_stream(bof + eof) + "leftover bytes")) << "padding after the last sheet";
    EXPECT_TRUE(check_workbook_stream(workbook_stream(bof + bof + eof + eof))) << "a chart inside a sheet";
    EXPECT_FALSE(check_workbook_stream(workbook_stream(bof + bof + eof)));
    EXPECT_FALSE(check_workbook_stream(workbook_stream("x" + bof + eof)));
    EXPECT_FALSE(check_workbook_stream(workbook_stream(bof + eof, 7))) << "the sheet is not where the list says";
    EXPECT_FALSE(check_workbook_stream(workbook_stream("")));
    EXPECT_FALSE(check_workbook_stream(""));
}

}  // namespace
}  // namespace tabulon::xls
