/*
 * Checks the dBASE table reader against tables built in memory by the test-support helpers.
 * read_dbf opens the bytes as "t.dbf" and pulls rows until the reader reports none left or fails.
 * A memo file is supplied only when asked for, through the opener callback that open_dbf calls
 * with the memo file's extension. The tests cover field-type mapping, code pages, memo formats and
 * binary fields. They also check that damaged or truncated input is refused with a message naming
 * the file and the problem.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "formats/byte_source.h"
#include "formats/dbf/dbf_reader.h"
#include "formats/support/dbf_test_support.h"

namespace tabulon {
namespace {

using textdbf_testing::DbfLayout;
using textdbf_testing::dbf_bytes;
using textdbf_testing::dbf_record;
using textdbf_testing::gb;

// One read's outcome: the status that stopped reading, plus the fields and rows collected up to
// that point.
struct Read {
    Status status;
    std::vector<Field> fields;
    std::vector<Row> rows;
};

// The opener answers not_found when has_memo is false; otherwise it serves `memo` under "t." plus
// the requested extension, so error messages name that file.
Read read_dbf(const std::string& bytes, const std::string& memo = "", bool has_memo = false) {
    Read r;
    std::unique_ptr<TableReader> reader;
    MemoOpener opener = [&](const std::string& ext, std::unique_ptr<ByteSource>& out) {
        if (!has_memo) return Status::not_found("t." + ext + ": memo file not found");
        out = memory_source(memo, "t." + ext);
        return Status::ok();
    };
    r.status = open_dbf(memory_source(bytes, "t.dbf"), opener, reader);
    if (!r.status) return r;
    r.fields = reader->fields();
    Row row;
    // Stops at the first failing next() or when has is false, so status holds either ok or the
    // error that ended reading, and rows before the error are kept.
    for (;;) {
        bool has = false;
        r.status = reader->next(row, has);
        if (!r.status || !has) break;
        r.rows.push_back(row);
    }
    return r;
}

// Byte encoders for building memo and binary fields: le32(3) gives 03 00 00 00, be32(3) gives 00
// 00 00 03, and le64 writes the low word first.
std::string le32(uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
std::string be32(uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
std::string le64(uint64_t v) { return le32(uint32_t(v)) + le32(uint32_t(v >> 32)); }

// Seven fields of the common types and four records; the second record is marked deleted and must
// not appear when read.
DbfLayout people() {
    DbfLayout s;
    s.fields = {{"NAME", 'C', 10}, {"AGE", 'N', 3}, {"BIG", 'N', 12}, {"PAY", 'N', 8, 2},
                {"RATE", 'F', 10, 3}, {"OK", 'L', 1}, {"BORN", 'D', 8}};
    s.records = {
        dbf_record(s, {gb("张三"), "42", "1234567890", "-12.50", "0.125", "T", "19991231"}),
        dbf_record(s, {"gone", "1", "", "", "", "F", ""}, true),
        dbf_record(s, {"  lead", "", "", "*****", "", "?", "00000000"}),
        dbf_record(s, {"", "-7", "-1", "0.00", "1e3", "n", "20240229"}),
    };
    return s;
}

TEST(DbfReader, ReadsDbaseFieldTypesAndSkipsDeletedRecords) {
    Read r = read_dbf(dbf_bytes(people()));
    ASSERT_TRUE(r.status.is_ok()) << r.status.to_string();
    // N fields without decimals map to Long at width 3 but to Double at width 12, while N with
    // decimals and F map to Double.
    const FieldType types[] = {FieldType::Text, FieldType::Long, FieldType::Double,
                               FieldType::Double, FieldType::Double, FieldType::YesNo,
                               FieldType::DateTime};
    ASSERT_EQ(r.fields.size(), 7u);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(r.fields[i].type, types[i]) << r.fields[i].name;
    EXPECT_EQ(r.fields[0].size, 10);
    ASSERT_EQ(r.rows.size(), 3u);
    // Logical T reads as −1, and dates read as day numbers: 19991231 gives 36525. Leading spaces
    // in text are kept; blank, "*****", "?" and an all-zero date read as Null.
    const Row expected[] = {
        {Value::text("张三"), Value::integer(42), Value::real(1234567890), Value::real(-12.5),
         Value::real(0.125), Value::integer(-1), Value::real(36525)},
        {Value::text("  lead"), Value::null(), Value::null(), Value::null(), Value::null(),
         Value::null(), Value::null()},
        {Value::null(), Value::integer(-7), Value::real(-1), Value::real(0), Value::real(1000),
         Value::integer(0), Value::real(45351)},
    };
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(r.rows[i], expected[i]) << "row " << i;
}

// Each stored character becomes one record; the ten results pair with the characters in order.
TEST(DbfReader, LogicalFieldsAreYesNoOrUnknown) {
    DbfLayout s;
    s.fields = {{"OK", 'L', 1}};
    const std::string stored = "TtYyFfNn? ";
    for (char c : stored) s.records.push_back(dbf_record(s, {std::string(1, c)}));
    Read r = read_dbf(dbf_bytes(s));
    ASSERT_TRUE(r.status.is_ok()) << r.status.to_string();
    ASSERT_EQ(r.rows.size(), stored.size());
    const Value yes = Value::integer(-1), no = Value::integer(0), unknown = Value::null();
    // T, t, Y and y give −1; F, f, N and n give 0; '?' and a blank give Null.
    const Value expected[] = {yes, yes, yes, yes, no, no, no, no, unknown, unknown};
    for (size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(r.rows[i][0], expected[i]) << "'" << stored[i] << "'";
}

TEST(DbfReader, LanguageDriverChoosesTheCodePage) {
    struct Case {
        const char* what;
        uint8_t language;
        std::string stored;
        std::string text;
    };
    // With language byte 0 the reader accepts both UTF-8 and GBK bytes and yields the same text
    // for each.
    const Case cases[] = {
        {"936", 0x7A, gb("中文"), "中文"},
        {"936 (0x4D)", 0x4D, gb("中文"), "中文"},
        {"none, UTF-8 bytes", 0x00, "中文", "中文"},
        {"none, GBK bytes", 0x00, gb("中文"), "中文"},
        {"1252", 0x03, "caf\xE9", "café"},
        {"1251", 0xC9, "\xCF\xF0\xE8", "При"},
        {"866", 0x26, "\x8F\xE0\xA8", "При"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DbfLayout s;
        s.language = c.language;
        s.fields = {{"T", 'C', 8}};
        s.records = {dbf_record(s, {c.stored})};
        Read r = read_dbf(dbf_bytes(s));
        ASSERT_TRUE(r.status.is_ok()) << r.status.to_string();
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.rows[0][0].as_text(), c.text);
    }
}

TEST(DbfReader, FieldNamesInTheCodePageAndMadeUnique) {
    DbfLayout s;
    // "a" after "A" becomes "a_2", so names are made unique without regard to case.
    s.fields = {{gb("姓名"), 'C', 4}, {"A", 'C', 1}, {"a", 'C', 1}};
    s.records = {dbf_record(s, {"x", "y", "z"})};
    Read r = read_dbf(dbf_bytes(s));
    ASSERT_TRUE(r.status.is_ok());
    EXPECT_EQ(r.fields[0].name, "姓名");
    EXPECT_EQ(r.fields[1].name, "A");
    EXPECT_EQ(r.fields[2].name, "a_2");
}

TEST(DbfReader, ReadsMemosOfEachMemoFileKind) {
    const std::string text = gb("备注，很长的一段文字");
    // dBASE III .dbt: text ended by 0x1A 0x1A in 512-byte blocks.
    std::string dbt3 = le32(3) + std::string(508, '\0');
    dbt3 += "first\x1A\x1A" + std::string(505, '\0');
    dbt3 += text + "\x1A\x1A";
    // dBASE IV .dbt: block size 512 at offset 20; blocks start FF FF 08 00 + length.
    std::string dbt4 = le32(3) + std::string(16, '\0') + std::string("\x00\x02", 2);
    dbt4.resize(512, '\0');
    dbt4 += std::string("\xFF\xFF\x08\x00", 4) + le32(8 + 5) + "first";
    dbt4.resize(1024, '\0');
    dbt4 += std::string("\xFF\xFF\x08\x00", 4) + le32(uint32_t(8 + text.size())) + text;
    // FoxPro .fpt: big-endian, block size 64 at offset 6, blocks start with type and length.
    std::string fpt = be32(3) + std::string("\x00\x00\x00\x40", 4);
    fpt.resize(64, '\0');
    fpt += be32(1) + be32(5) + "first";
    fpt.resize(128, '\0');
    fpt += be32(1) + be32(uint32_t(text.size())) + text;

    struct Case {
        const char* what;
        uint8_t version;
        int width;
        std::string memo;
        std::vector<std::string> pointers;
    };
    // The version byte decides how the memo file is read, so fpt serves both FoxPro cases.
    // Pointers are text for width 10 and a four-byte little-endian number for width 4; an empty
    // pointer or 0 means no memo.
    const Case cases[] = {
        {"dBASE III", 0x83, 10, dbt3, {"1", "2", ""}},
        {"dBASE IV", 0x8B, 10, dbt4, {"1", "2", "0"}},
        {"FoxPro 2", 0xF5, 10, fpt, {"1", "2", ""}},
        {"Visual FoxPro", 0x30, 4, fpt, {le32(1), le32(2), le32(0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DbfLayout s;
        s.version = c.version;
        s.fields = {{"M", 'M', c.width}};
        for (const auto& p : c.pointers) s.records.push_back(dbf_record(s, {p}));
        // A four-byte binary pointer is written directly after the blank deletion flag instead of
        // going through dbf_record.
        if (c.width == 4)
            for (size_t i = 0; i < s.records.size(); ++i) s.records[i] = " " + c.pointers[i];
        Read r = read_dbf(dbf_bytes(s), c.memo, true);
        ASSERT_TRUE(r.status.is_ok()) << r.status.to_string();
        EXPECT_EQ(r.fields[0].type, FieldType::Memo);
        ASSERT_EQ(r.rows.size(), 3u);
        EXPECT_EQ(r.rows[0][0].as_text(), "first");
        EXPECT_EQ(r.rows[1][0].as_text(), "备注，很长的一段文字");
        EXPECT_TRUE(r.rows[2][0].is_null());
    }
}

TEST(DbfReader, ReadsFoxProBinaryFields) {
    DbfLayout s;
    s.version = 0x30;
    s.fields = {{"I", 'I', 4}, {"B", 'B', 8}, {"Y", 'Y', 8}, {"T", 'T', 8}};
    double d = -2.75;
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    // 2024-02-29 12:00:00 is Julian day 2460370 and 43,200,000 ms.
    s.records = {" " + le32(uint32_t(-5)) + le64(bits) + le64(123456) + le32(2460370) +
                 le32(43200000)};
    Read r = read_dbf(dbf_bytes(s));
    ASSERT_TRUE(r.status.is_ok()) << r.status.to_string();
    EXPECT_EQ(r.fields[0].type, FieldType::Long);
    EXPECT_EQ(r.fields[2].type, FieldType::Currency);
    EXPECT_EQ(r.rows[0], (Row{Value::integer(-5), Value::real(-2.75), Value::real(12.3456),
                              Value::real(45351.5)}));
}

TEST(DbfReader, RefusesDamagedFilesNamingFileAndProblem) {
    const std::string good = dbf_bytes(people());
    // Copies the good table and overwrites bytes starting at `at`, leaving its length unchanged.
    auto patched = [&](size_t at, std::string bytes) {
        std::string b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    DbfLayout general;
    general.fields = {{"NAME", 'C', 2}, {"PIC", 'G', 10}};
    DbfLayout unterminated = people();
    std::string no_end = dbf_bytes(unterminated);
    // Offset 32 + 32 * 7 follows the seven 32-byte field descriptors, where the end mark must be.
    no_end[32 + 32 * 7] = ' ';
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"too short", good.substr(0, 20), "too short"},
        {"not a dBASE table", std::string("\x89PNG\r\n\x1A\n") + std::string(40, 'x'),
         "not a dBASE table"},
        {"more records than the file holds", patched(4, le32(1000)), "counts 1000 records"},
        {"header size beyond the file", patched(8, "\xFF\xFF"), "header size 65535"},
        {"record size smaller than the fields", patched(10, std::string("\x05\x00", 2)),
         "record size 5"},
        {"field list without an end mark", no_end, "no end mark"},
        {"unknown field type", dbf_bytes(general), "field PIC has type 'G'"},
        {"text in a number field", patched(dbf_bytes(people()).find("42"), "4x"),
         "'4x' is not a number"},
        {"a word from_chars reads as a number", patched(dbf_bytes(people()).find("42") - 1, "inf"),
         "'inf' is not a number"},
        {"a whole-number field holding what no Long holds",
         patched(dbf_bytes(people()).find("42") - 1, "9E9"), "'9E9' is outside the range of a Long"},
        {"dBASE 7", patched(0, "\x04"), "dBASE 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read r = read_dbf(c.bytes);
        ASSERT_FALSE(r.status.is_ok());
        EXPECT_NE(r.status.message().find("t.dbf"), std::string::npos) << r.status.message();
        EXPECT_NE(r.status.message().find(c.message), std::string::npos) << r.status.message();
    }
}

// Pointer 9 with no memo file gives not_found naming t.dbt; a memo file that is only its 512-byte
// header gives corrupt because block 9 lies past its end.
TEST(DbfReader, RefusesAMissingOrDamagedMemoFile) {
    DbfLayout s;
    s.version = 0x83;
    s.fields = {{"M", 'M', 10}};
    s.records = {dbf_record(s, {"9"})};
    Read missing = read_dbf(dbf_bytes(s));
    EXPECT_EQ(missing.status.code(), Status::Code::not_found);
    EXPECT_NE(missing.status.message().find("t.dbt"), std::string::npos);
    Read beyond = read_dbf(dbf_bytes(s), le32(2) + std::string(508, '\0'), true);
    EXPECT_EQ(beyond.status.code(), Status::Code::corrupt);
    EXPECT_NE(beyond.status.message().find("beyond the end of the memo file"), std::string::npos)
        << beyond.status.message();
}

// Every prefix of a table and of its memo file reads or is refused; none crashes or hangs.
TEST(DbfReader, EveryTruncationReadsOrIsRefused) {
    DbfLayout s = people();
    s.version = 0x83;
    s.fields.push_back({"NOTE", 'M', 10});
    // Adds a ten-character memo pointer to block 1 to each record, matching the new NOTE field of
    // width 10.
    for (auto& r : s.records) r += "         1";
    const std::string table = dbf_bytes(s);
    // The header's next free block is 2, and block 1 holds the note followed by the two end bytes.
    std::string memo = le32(2) + std::string(508, '\0') + gb("说明") + "\x1A\x1A";
    size_t refused = 0;
    for (size_t n = 0; n < table.size(); ++n) {
        Read r = read_dbf(table.substr(0, n), memo, true);
        refused += !r.status.is_ok();
        if (!r.status.is_ok()) {
            EXPECT_NE(r.status.message().find("t.dbf"), std::string::npos);
        }
    }
    // Of table.size() prefixes, at most two may read without error.
    EXPECT_GE(refused, table.size() - 2);   // only the end mark may go missing unnoticed
    // Results are ignored here: every memo prefix only has to return without crashing or hanging.
    for (size_t n = 0; n < memo.size(); ++n) read_dbf(table, memo.substr(0, n), true);
}

}  // namespace
}  // namespace tabulon
