/*
 * Checks the dBASE writer by writing tables from MemoryTable into a temporary folder and
 * inspecting the bytes of the .dbf and any .dbt memo file. One test pins a whole table byte for
 * byte. Others check name shortening, how field widths and decimals follow the data, and when text
 * moves to memo blocks. A last group covers refusals that must leave no file behind, and random
 * tables written and read back through open_dbf_file.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "formats/byte_source.h"
#include "formats/dbf/dbf_reader.h"
#include "formats/dbf/dbf_writer.h"
#include "formats/support/dbf_test_support.h"

namespace tabulon {
namespace {

using textdbf_testing::gb;

// Prints the offset of the first difference.
void expect_bytes(const std::string& expected, const std::string& actual) {
    // Counts the equal leading bytes; "abc" against "abd" stops at 2, and the check passes only
    // when both strings end there together.
    size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
    EXPECT_TRUE(i == expected.size() && i == actual.size())
        << "first difference at byte " << i << " (sizes " << expected.size() << " and "
        << actual.size() << ")";
}

struct Written {
    Status status;
    std::string table, memo;
};

// The table file is read even when writing failed, and the memo is filled only if out.dbt exists,
// so an empty memo means no memo file was made.
Written write(const std::vector<Field>& fields, const std::vector<Row>& rows) {
    textdbf_testing::TempDir dir;
    MemoryTable t(fields, rows);
    Written w;
    w.status = write_dbf_file(dir.file("out.dbf"), t);
    w.table = textdbf_testing::read_file(dir.file("out.dbf"));
    if (textdbf_testing::file_exists(dir.file("out.dbt"))) w.memo = textdbf_testing::read_file(dir.file("out.dbt"));
    return w;
}

// Builds a 32-byte field descriptor as the writer should emit it: name zero-padded from byte 0,
// type at 11, length at 16, decimals at 17.
std::string descriptor(const std::string& name, char type, int length, int decimals) {
    std::string d(32, '\0');
    d.replace(0, name.size(), name);
    d[11] = type;
    d[16] = char(length);
    d[17] = char(decimals);
    return d;
}

TEST(DbfWriter, WritesADbaseIIITableByteForByte) {
    Written w = write({{"名称", FieldType::Text}, {"n", FieldType::Long}, {"x", FieldType::Double},
                       {"d", FieldType::DateTime}, {"ok", FieldType::YesNo}},
                      {{Value::text("苹果"), Value::integer(-12), Value::real(2.5),
                        Value::real(45351.75), Value::integer(-1)},
                       {Value::null(), Value::null(), Value::real(-0.125), Value::null(),
                        Value::null()}});
    ASSERT_TRUE(w.status.is_ok()) << w.status.to_string();
    ASSERT_GE(w.table.size(), 32u);
    std::string expected(32, '\0');
    expected[0] = 0x03;
    expected.replace(1, 3, w.table.substr(1, 3));   // today's date
    // Only the low byte of the record count is set, which is enough for two records.
    expected[4] = 2;
    // 32 header bytes, five 32-byte descriptors and the terminator; each record is a deletion flag
    // plus widths 4, 9, 6, 8 and 1.
    const int header = 32 + 5 * 32 + 1, record = 1 + 4 + 9 + 6 + 8 + 1;
    expected[8] = char(header);
    expected[10] = char(record);
    expected[29] = 0x7A;
    // The text width is the GBK length of the longest value: two characters of two bytes give 4.
    // −0.125 fixes 3 decimals and width 6, so 2.5 is written "2.500".
    expected += descriptor(gb("名称"), 'C', 4, 0) + descriptor("n", 'N', 9, 0) +
                descriptor("x", 'N', 6, 3) + descriptor("d", 'D', 8, 0) +
                descriptor("ok", 'L', 1, 0) + "\r";
    // 45351.75 is written as the date 20240229, dropping the fraction, and −1 is written 'T'.
    expected += " " + gb("苹果") + "      -12 2.500" + "20240229" + "T";
    // Null numbers and dates become spaces of the field's width, and a Null Yes/No becomes '?'.
    expected += "     " "         " "-0.125" "        " "?";
    expected += "\x1A";
    expect_bytes(expected, w.table);
    EXPECT_TRUE(w.memo.empty());
}

TEST(DbfWriter, CutsNamesToTenBytesAndMakesThemUnique) {
    std::vector<Field> fields = {
        {"一二三四五六", FieldType::Text},   // 12 bytes: cut after 5 characters
        {"一二三四五七", FieldType::Text},   // same first 10 bytes
        {"abcdefghijk", FieldType::Text},
        {"ABCDEFGHIJz", FieldType::Text},
        {"a一二三四五", FieldType::Text},     // 11 bytes: the last character does not fit
        {"", FieldType::Text},
    };
    Written w = write(fields, {});
    ASSERT_TRUE(w.status.is_ok()) << w.status.to_string();
    std::vector<std::string> names;
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string n = w.table.substr(32 + 32 * i, 11);
        names.push_back(textdbf_testing::from_gb(n.substr(0, n.find('\0'))));
    }
    // Cuts fall on character boundaries; a clash is shortened further to fit "_1" in 10 bytes.
    // "ABCDEFGHIJ" clashes with "abcdefghij", so clashes ignore case. An empty name becomes F plus
    // its 1-based position.
    EXPECT_EQ(names, (std::vector<std::string>{"一二三四五", "一二三四_1", "abcdefghij",
                                               "ABCDEFGH_1", "a一二三四", "F6"}));
}

TEST(DbfWriter, NumberWidthsAndDecimalsFollowTheData) {
    struct Case {
        const char* what;
        FieldType type;
        std::vector<Value> values;
        int length, decimals;
    };
    // Decimals are the fewest that show each value; −123.25 needs 2 and width 7. Long never goes
    // below 9. Width seems to leave one place beyond the digits: 0.12345678901234566 rounds to 15
    // decimals, and 17 characters become 18. With 12 whole digits, 19 leaves 5 decimals, not the
    // 10 that 1e-10 wants.
    const Case cases[] = {
        {"whole doubles", FieldType::Double, {Value::real(12), Value::real(-3)}, 2, 0},
        {"shortest decimals", FieldType::Double, {Value::real(0.1), Value::real(-123.25)}, 7, 2},
        {"single precision", FieldType::Single, {Value::real(double(0.1f))}, 3, 1},
        {"currency at most 4", FieldType::Currency, {Value::real(1.23456)}, 6, 4},
        {"long minimum width", FieldType::Long, {Value::integer(5)}, 9, 0},
        {"long wider", FieldType::Long, {Value::integer(-2147483647)}, 11, 0},
        {"byte", FieldType::Byte, {Value::integer(255)}, 3, 0},
        {"integer", FieldType::Integer, {Value::integer(-32768)}, 6, 0},
        {"decimals cut to fit 19", FieldType::Double, {Value::real(123456789012.5), Value::real(1e-10)}, 19, 5},
        {"room for a carry when rounded", FieldType::Double, {Value::real(0.12345678901234566)}, 18, 15},
        {"text column holding numbers", FieldType::Text, {Value::integer(-12345)}, 6, 0},
        {"all Null", FieldType::Double, {Value::null()}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Row> rows;
        for (const auto& v : c.values) rows.push_back({v});
        Written w = write({{"v", c.type}}, rows);
        ASSERT_TRUE(w.status.is_ok()) << w.status.to_string();
        // Offsets 16 and 17 of the first descriptor, which starts at byte 32.
        EXPECT_EQ(int(uint8_t(w.table[32 + 16])), c.length);
        EXPECT_EQ(int(uint8_t(w.table[32 + 17])), c.decimals);
    }
}

TEST(DbfWriter, LongTextGoesToADbtMemoFile) {
    const std::string long_text = [] { std::string s; for (int i = 0; i < 200; ++i) s += "长"; return s; }();
    Written w = write({{"t", FieldType::Text}, {"m", FieldType::Memo}},
                      {{Value::text(long_text), Value::text("短")},
                       {Value::text("x"), Value::null()}});
    ASSERT_TRUE(w.status.is_ok()) << w.status.to_string();
    EXPECT_EQ(uint8_t(w.table[0]), 0x83);
    // With a memo present the version byte is 0x83, and the text column becomes a memo column too.
    EXPECT_EQ(w.table[32 + 11], 'M');   // 400 bytes: more than a C field holds
    EXPECT_EQ(w.table[64 + 11], 'M');
    // Three memos need a header block and one 512-byte block each: the long text, "短", and "x"
    // from the text column; the Null memo takes no block.
    ASSERT_EQ(w.memo.size(), 512u * 4);   // header, then one block for each memo
    EXPECT_EQ(w.memo.substr(0, 4), std::string("\x04\0\0\0", 4));   // next free block
    EXPECT_EQ(w.memo.substr(512, 402), gb(long_text) + "\x1A\x1A");
    EXPECT_EQ(w.memo.substr(1024, 4), gb("短") + "\x1A\x1A");
    EXPECT_EQ(w.memo.substr(1536, 3), "x\x1A\x1A");
}

TEST(DbfWriter, RefusesWhatItCannotWrite) {
    textdbf_testing::TempDir dir;
    textdbf_testing::write_file(dir.file("old.dbf"), "keep");
    MemoryTable t({{"a", FieldType::Text}}, {});
    // The existing file must be refused and left unchanged.
    Status s = write_dbf_file(dir.file("old.dbf"), t);
    EXPECT_EQ(s.code(), Status::Code::already_exists);
    EXPECT_EQ(textdbf_testing::read_file(dir.file("old.dbf")), "keep");

    MemoryTable blob({{"ole", FieldType::OleObject}}, {{Value::blob("x")}});
    s = write_dbf_file(dir.file("blob.dbf"), blob);
    EXPECT_EQ(s.code(), Status::Code::unsupported);
    EXPECT_NE(s.message().find("ole"), std::string::npos);
    MemoryTable huge({{"x", FieldType::Double}}, {{Value::real(1e30)}});
    s = write_dbf_file(dir.file("huge.dbf"), huge);
    EXPECT_EQ(s.code(), Status::Code::limit_exceeded);
    // After the refusals only the pre-existing file remains, so failed writes leave no partial
    // .dbf or .dbt behind.
    EXPECT_EQ(textdbf_testing::folder_entries(dir.path()), std::vector<std::string>{"old.dbf"});
}

// Random tables: Chinese and ASCII text, Nulls, dates before 1900 and after 2038, numbers at
// type edges; written, read back and compared.
TEST(DbfWriter, RandomTablesRoundTrip) {
    uint32_t seed = 12345;
    // A fixed-seed linear congruential generator, so every run builds the same tables; each call
    // yields 16 bits.
    auto rnd = [&] { seed = seed * 1103515245 + 12345; return (seed >> 8) & 0xFFFF; };
    const char* words[] = {"甲", "乙丙", "abc", "\"q\"", "中文，标点", "x y"};
    const std::vector<Field> fields = {
        {"text", FieldType::Text}, {"memo", FieldType::Memo}, {"long", FieldType::Long},
        {"dbl", FieldType::Double}, {"date", FieldType::DateTime}, {"yes", FieldType::YesNo},
        {"int", FieldType::Integer}};
    for (int table = 0; table < 5; ++table) {
        std::vector<Row> rows;
        for (int i = 0; i < 40; ++i) {
            // About one value in five becomes Null.
            auto maybe = [&](Value v) { return rnd() % 5 == 0 ? Value::null() : v; };
            std::string t;
            for (unsigned k = rnd() % 4; k > 0; --k) t += words[rnd() % 6];
            rows.push_back({maybe(t.empty() ? Value::null() : Value::text(t)),
                            maybe(Value::text(std::string(rnd() % 700, 'm') + "尾")),
                            maybe(Value::integer(rnd() % 2 ? 2147483647 - int(rnd()) : -int(rnd()))),
                            maybe(Value::real((int(rnd()) - 30000) / 64.0)),
                            maybe(Value::real(double(int(rnd() % 3 ? rnd() * 2 : -int(rnd() % 600))))),
                            maybe(Value::integer(rnd() % 2 ? -1 : 0)),
                            maybe(Value::integer(int(rnd()) - 32768))});
        }
        textdbf_testing::TempDir dir;
        MemoryTable t(fields, rows);
        ASSERT_TRUE(write_dbf_file(dir.file("r.dbf"), t).is_ok());
        std::unique_ptr<TableReader> reader;
        Status s = open_dbf_file(dir.file("r.dbf"), reader);
        ASSERT_TRUE(s.is_ok()) << s.to_string();
        auto back = textdbf_testing::all_rows(*reader);
        ASSERT_EQ(back.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t c = 0; c < fields.size(); ++c) {
                SCOPED_TRACE("row " + std::to_string(i) + " column " + fields[c].name);
                const Value& a = rows[i][c];
                const Value& b = back[i][c];
                ASSERT_EQ(a.is_null(), b.is_null());  // a Null Yes/No is written '?' and read as Null
                if (a.is_null()) continue;
                // Text compares as text; every other kind compares by numeric value, so the
                // integer/real split may differ after reading back.
                if (a.kind() == Value::Kind::text) EXPECT_EQ(b.as_text(), a.as_text());
                else EXPECT_EQ(b.as_number(), a.as_number());
            }
    }
}

}  // namespace
}  // namespace tabulon
