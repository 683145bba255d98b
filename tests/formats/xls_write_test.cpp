/*
 * Checks the BIFF8 writer from the bottom up: each record builder against exact hex bytes, then
 * how the shared string table splits into SST and CONTINUE records with an EXTSST index, then the
 * compound file of a written workbook with its BoundSheet offset patched to the sheet's BOF, and
 * finally what write_workbook refuses, how it passes on a source's failure and the permissions it
 * gives the file. split_records cuts a stream into type and payload pairs so tests can look at
 * single records. A umask defined in this program counts every call, which shows whether the
 * writer changes the process-wide umask while it works.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/scratch_folder.h"
#include "formats/support/expect_bytes.h"
#include "formats/support/external_readers.h"
#include "formats/xls/biff8_records.h"
#include "formats/xls/biff8_sst.h"
#include "formats/xls/xls_writer.h"

namespace tabulon::xls {
namespace {

using namespace biff8;

namespace fs = std::filesystem;

// One BIFF record: its type and its payload, without the 4-byte header.
struct Record {
    uint16_t type;
    std::string payload;
};

// Reads a little-endian 16-bit value at a byte offset.
uint16_t u16(const std::string& s, size_t at) {
    return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}

// Joins two little-endian halves, the low half first.
uint32_t u32(const std::string& s, size_t at) { return u16(s, at) | uint32_t(u16(s, at + 2)) << 16; }

// Walks the stream as type (2 bytes), length (2 bytes) and payload, and stops once fewer than 4
// bytes remain. "0A 00 00 00" gives a single record of type 0x000A with an empty payload. A length
// past the end gives a short payload via substr and ends the walk. Zero padding reads as records
// of type 0 and length 0.
std::vector<Record> split_records(const std::string& bytes) {
    std::vector<Record> out;
    for (size_t at = 0; at + 4 <= bytes.size();) {
        uint16_t length = u16(bytes, at + 2);
        out.push_back({u16(bytes, at), bytes.substr(at + 4, length)});
        at += 4 + length;
    }
    return out;
}

TEST(XlsRecords, ExactBytes) {
    struct Case { const char* what; std::string bytes; const char* hex; };
    // Each builder's full output is checked, 4-byte header included. The two BOFs differ only in
    // bytes 6 and 7, the substream type (05 00 for globals, 10 00 for a worksheet).
    const Case cases[] = {
        {"BOF globals", bof(SubstreamType::globals), "09 08 10 00 00 06 05 00 BB 0D CC 07 00 00 00 00 06 00 00 00"},
        {"BOF sheet", bof(SubstreamType::worksheet), "09 08 10 00 00 06 10 00 BB 0D CC 07 00 00 00 00 06 00 00 00"},
        {"EOF", eof(), "0A 00 00 00"},
        {"CODEPAGE", codepage_utf16(), "42 00 02 00 B0 04"},
        {"COUNTRY", country_china(), "8C 00 04 00 01 00 56 00"},
        {"options", globals_options(),
         "40 00 02 00 00 00 8D 00 02 00 00 00 22 00 02 00 00 00 0E 00 02 00 01 00"
         "B7 01 02 00 00 00 DA 00 02 00 00 00"},
        {"sheet settings", sheet_settings(),
         "0D 00 02 00 01 00 0C 00 02 00 64 00 0F 00 02 00 01 00 11 00 02 00 00 00"
         "10 00 08 00 FC A9 F1 D2 4D 62 50 3F 5F 00 02 00 01 00 2A 00 02 00 00 00"
         "2B 00 02 00 00 00 82 00 02 00 01 00 80 00 08 00 00 00 00 00 00 00 00 00"
         "25 02 04 00 00 00 FF 00 81 00 02 00 C1 04 55 00 02 00 08 00"},
        {"WINDOW1", window1(), "3D 00 12 00 68 01 1E 00 5C 3A 28 23 38 00 00 00 00 00 01 00 58 02"},
        {"FONT", font(u"A", 200, 0), "31 00 11 00 C8 00 00 00 FF 7F 90 01 00 00 00 00 00 00 01 00 41"},
        {"FONT 宋体", font(u"宋体", 220, 134), "31 00 14 00 DC 00 00 00 FF 7F 90 01 00 00 00 00 86 00 02 01 8B 5B 53 4F"},
        {"FORMAT", format(164, u"0"), "1E 04 06 00 A4 00 01 00 00 30"},
        {"style XF", style_xf(), "E0 00 14 00 00 00 00 00 F5 FF 20 00 00 00 00 00 00 00 00 00 00 00 C0 20"},
        {"date XF", cell_xf(164), "E0 00 14 00 00 00 A4 00 01 00 20 00 00 04 00 00 00 00 00 00 00 00 C0 20"},
        {"STYLE", style_normal(), "93 02 04 00 00 80 00 FF"},
        {"BOUNDSHEET", bound_sheet(0x1234, u"表"), "85 00 0A 00 34 12 00 00 00 00 01 01 68 88"},
        {"DIMENSIONS", dimensions(3, 5), "00 02 0E 00 00 00 00 00 03 00 00 00 00 00 05 00 00 00"},
        {"COLINFO", column_info(2, 5120), "7D 00 0C 00 02 00 02 00 00 14 0F 00 00 00 00 00"},
        {"LABELSST", label_sst(1, 2, 15, 3), "FD 00 0A 00 01 00 02 00 0F 00 03 00 00 00"},
        {"NUMBER", number(1, 0, 15, 1.5), "03 02 0E 00 01 00 00 00 0F 00 00 00 00 00 00 00 F8 3F"},
        {"BOOLERR", bool_err(2, 3, 15, true), "05 02 08 00 02 00 03 00 0F 00 01 00"},
        {"WINDOW2", window2(), "3E 02 12 00 B6 06 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 00"},
        {"XLUnicodeString", xl_unicode_string(u"ab"), "02 00 00 61 62"},
        {"XLUnicodeString wide", xl_unicode_string(u"中"), "01 00 01 2D 4E"},
    };
    for (const Case& c : cases) {
        // Names the failing case in the assertion output.
        SCOPED_TRACE(c.what);
        EXPECT_BYTES(c.hex, c.bytes);
    }
}

TEST(XlsSharedStrings, SmallTableAndItsIndex) {
    SharedStrings sst;
    // add returns the string's index. A repeated string gets its first index back and is not
    // stored again, yet it still counts toward the SST's reference total, 3 here against 2 unique
    // strings.
    EXPECT_EQ(sst.add("a"), 0u);
    EXPECT_EQ(sst.add("中"), 1u);
    EXPECT_EQ(sst.add("a"), 0u);
    // SST: 3 references, 2 strings; EXTSST: 8 strings a bucket, the first at stream byte 100 + 12.
    EXPECT_BYTES("FC 00 11 00 03 00 00 00 02 00 00 00 01 00 00 61 01 00 01 2D 4E"
                 "FF 00 0A 00 08 00 70 00 00 00 0C 00 00 00",
                 sst.records(100));
}

// For wide characters, 8,213 free bytes hold 4,106 characters (8,212 bytes), so the SST payload is
// 8 + 3 + 8,212 = 8,223. The CONTINUE holds 1 flags byte plus 2 * 894 = 1,788 bytes, 1,789 in all.
// For 10,000 narrow characters the CONTINUE is 1 + 1,787 = 1,788 bytes. 8,213 narrow characters
// fill the SST exactly, so no CONTINUE follows.
TEST(XlsSharedStrings, LongStringsContinueWithAFreshFlagsByte) {
    struct Case { std::u16string unit; size_t length; std::vector<size_t> sizes; };
    // One-byte characters: 8 + 3 header bytes leave room for 8,213 in the SST record.
    // Two-byte characters: 4,106 fit (8,212 bytes), the CONTINUE holds the flags byte and the rest.
    const Case cases[] = {
        {u"x", 10000, {8224, 1 + 10000 - 8213}},
        {u"中", 5000, {8223, 1 + 2 * (5000 - 4106)}},
        {u"x", 8213, {8224}},
    };
    for (const Case& c : cases) {
        SharedStrings sst;
        std::string text;
        // The text is built in UTF-8, where 中 takes 3 bytes; in the record it is one UTF-16 unit
        // of 2 bytes.
        for (size_t i = 0; i < c.length; ++i) text += c.unit == u"x" ? "x" : "中";
        sst.add(text);
        std::vector<Record> records = split_records(sst.records(0));
        // One more record than the expected sizes: the EXTSST that always comes last.
        ASSERT_EQ(records.size(), c.sizes.size() + 1) << c.length;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            EXPECT_EQ(records[i].type, i == 0 ? 0x00FC : 0x003C);
            EXPECT_EQ(records[i].payload.size(), c.sizes[i]) << c.length << " record " << i;
        }
        if (c.sizes.size() > 1) {
            // The CONTINUE opens with a fresh flags byte: 0 for one-byte characters, 1 for
            // two-byte ones.
            EXPECT_EQ(records[1].payload[0], c.unit == u"x" ? 0 : 1);
        }
        EXPECT_EQ(records.back().type, 0x00FF);
    }
}

// With 8,212 characters, 1 byte is left. In all three cases "yz" starts the CONTINUE with its own
// full header, so its count, flags and characters stay together.
TEST(XlsSharedStrings, StringHeadersAreNeverSplit) {
    // 8,213 characters fill the SST record up to its last byte; 8,211 leave 2 bytes, too few for
    // the next string's count, flags and first character, so that string opens the CONTINUE.
    for (size_t first : {size_t(8211), size_t(8212), size_t(8213)}) {
        SharedStrings sst;
        sst.add(std::string(first, 'x'));
        sst.add("yz");
        std::vector<Record> records = split_records(sst.records(0));
        ASSERT_EQ(records.size(), 3u) << first;
        EXPECT_EQ(records[0].payload.size(), 11 + first);
        EXPECT_BYTES("02 00 00 79 7A", records[1].payload);
        // EXTSST points at the first string, at byte 12 of the SST record.
        EXPECT_BYTES("08 00 0C 00 00 00 0C 00 00 00", records[2].payload);
    }
}

TEST(XlsWriteWorkbook, StreamIsACompoundFileWithTheSheetOffsetFixedUp) {
    const testing_support::ScratchFolder folder("tabulon-xlsw");
    const std::string dir = folder.path().string();
    std::string path = dir + "/a.xls";
    MemoryTable t({{"名", FieldType::Text}, {"n", FieldType::Double}},
                  {{Value::text("甲"), Value::real(2)}});
    ASSERT_TRUE(write_workbook(path, "表一", t));
    std::string file = excel_write_test::read_file(path);
    // A one-cell sheet is far smaller than 4,096 bytes, yet its stream fills 4,096 bytes, the
    // compound-file size at which a stream is kept in regular sectors rather than the mini stream.
    ASSERT_EQ(file.size(), 512u + 4096 + 512 + 512);  // header, stream, directory, FAT
    EXPECT_BYTES("D0 CF 11 E0 A1 B1 1A E1", file.substr(0, 8));
    std::string stream = file.substr(512, 4096);
    std::vector<Record> records = split_records(stream);
    uint32_t sheet_offset = 0;
    size_t at = 0;
    // Adds up record sizes until the globals' EOF. The loop breaks before adding that EOF, so at
    // is where it starts, and the 4 bytes of its header come after.
    for (const Record& r : records) {
        if (r.type == 0x0085) sheet_offset = u32(r.payload, 0);
        if (r.type == 0x000A) break;
        at += 4 + r.payload.size();
    }
    EXPECT_EQ(sheet_offset, at + 4);  // just past the globals' EOF
    // The patched offset must land on a worksheet BOF.
    EXPECT_BYTES("09 08 10 00 00 06 10 00", stream.substr(sheet_offset, 8));
}

// Gives rows rows of columns Double cells. Each row holds its 1-based number, because at_ is
// incremented before the row is filled.
class Rows : public TableReader {
public:
    Rows(size_t columns, int64_t rows) : rows_(rows) {
        for (size_t i = 0; i < columns; ++i) fields_.push_back({"c" + std::to_string(i), FieldType::Double});
    }
    const std::vector<Field>& fields() const override { return fields_; }
    Status next(Row& row, bool& has_row) override {
        has_row = at_++ < rows_;
        row.assign(fields_.size(), Value::real(double(at_)));
        return Status::ok();
    }

private:
    std::vector<Field> fields_;
    int64_t rows_, at_ = 0;
};

// Cases: the existing file is not overwritten; 257 columns is one past the 256 limit; 65,536 rows
// plus the header row is 65,537; "?*" is not a valid sheet name; 256 columns with no rows is
// accepted; a missing folder is an io_error. Afterwards only existing.xls and fits.xls may remain,
// so no refusal leaves a partial file.
TEST(XlsWriteWorkbook, RefusalsLeaveNothingBehind) {
    const testing_support::ScratchFolder folder("tabulon-xlsw");
    const std::string dir = folder.path().string();
    std::string existing = dir + "/existing.xls";
    std::ofstream(existing) << "keep me";
    struct Case { std::string path, sheet; size_t columns; int64_t rows; Status::Code code; };
    const Case cases[] = {
        {existing, "s", 1, 1, Status::Code::already_exists},
        {dir + "/wide.xls", "s", 257, 1, Status::Code::limit_exceeded},
        {dir + "/long.xls", "s", 1, 65536, Status::Code::limit_exceeded},  // + header = 65,537
        {dir + "/name.xls", "?*", 1, 1, Status::Code::invalid_argument},
        {dir + "/fits.xls", "s", 256, 0, Status::Code::ok},
        {dir + "/no/such/folder.xls", "s", 1, 1, Status::Code::io_error},
    };
    for (const Case& c : cases) {
        Rows rows(c.columns, c.rows);
        Status s = write_workbook(c.path, c.sheet, rows);
        EXPECT_EQ(s.code(), c.code) << c.path << ": " << s.to_string();
    }
    EXPECT_EQ(excel_write_test::read_file(existing), "keep me");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"existing.xls", "fits.xls"}));
}

}  // namespace
}  // namespace tabulon::xls

namespace tabulon::xls {
namespace {

// Hands out three rows of "x". On the fourth call it returns a corrupt status, as a source that
// fails partway through would.
class FailingTable : public TableReader {
public:
    const std::vector<Field>& fields() const override { return fields_; }
    Status next(Row& row, bool& has_row) override {
        if (at_++ == 3) return Status::corrupt("damaged record in source.dbf");
        row = {Value::text("x")};
        has_row = true;
        return Status::ok();
    }

private:
    std::vector<Field> fields_{{"a", FieldType::Text}};
    int at_ = 0;
};

// The writer must return the source's message unchanged and remove whatever it had started,
// leaving the folder empty.
TEST(XlsWriteWorkbook, SourceFailurePassesThroughAndWritesNothing) {
    const testing_support::ScratchFolder folder("tabulon-xlsw");
    const std::string dir = folder.path().string();
    FailingTable t;
    Status s = write_workbook(dir + "/r.xls", "r", t);
    EXPECT_EQ(s.message(), "damaged record in source.dbf");
    EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
}  // namespace tabulon::xls

// umask is process-wide: a writer that sets it, even for a moment, changes the permissions of
// files other threads create meanwhile. This program's own umask counts the calls made.
namespace {
// Counts every umask call in this process, whichever thread makes it.
std::atomic<int> umask_calls{0};
}  // namespace

// Defined in the program, so it takes the place of the C library's umask. dlsym with RTLD_NEXT
// finds the next definition, the library's own, and the static keeps that lookup to the first
// call.
extern "C" mode_t umask(mode_t mask) noexcept {
    ++umask_calls;
    using Real = mode_t (*)(mode_t);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "umask"));
    return real(mask);
}

namespace tabulon::xls {
namespace {

TEST(XlsWriteWorkbook, TheFileGetsTheUsualPermissionsWithoutTouchingTheUmask) {
    const testing_support::ScratchFolder folder("tabulon-xlsw");
    const std::string dir = folder.path().string();
    // This call is counted too, but before calls_before is read, so only calls made by
    // write_workbook remain in calls_during.
    const mode_t saved = umask(027);
    const int calls_before = umask_calls;
    MemoryTable t({{"a", FieldType::Text}}, {{Value::text("x")}});
    const Status s = write_workbook(dir + "/p.xls", "p", t);
    const int calls_during = umask_calls - calls_before;
    // Restores the umask before the assertions, so a failure does not leave 027 in place for later
    // tests.
    umask(saved);
    ASSERT_TRUE(s.is_ok()) << s.to_string();
    EXPECT_EQ(calls_during, 0);
    // With umask 027, a file created with mode 0666 gets 0640: owner read and write, group read,
    // nothing for others.
    EXPECT_EQ(fs::status(dir + "/p.xls").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace tabulon::xls
