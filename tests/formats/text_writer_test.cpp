/*
 * Checks the delimited-text writer's bytes for each field type, the header and delimiter options
 * and both encodings, then a round trip through the reader and refusals on file output. written
 * drains a MemoryTable into an in-memory sink and returns the bytes, failing the test on a bad
 * status; expected GB18030 output is typed in UTF-8 and passed through gb. FailingTable yields
 * three rows, then an error.
 */
#include <gtest/gtest.h>

#include "formats/byte_source.h"
#include "formats/text/text_reader.h"
#include "formats/text/text_writer.h"
#include "formats/support/dbf_test_support.h"

namespace tabulon {
namespace {

using textdbf_testing::gb;

std::string written(MemoryTable table, TextWriteOptions options = {}) {
    StringSink sink;
    Status s = write_delimited_text(table, options, sink);
    EXPECT_TRUE(s.is_ok()) << s.to_string();
    return sink.bytes();
}

// Text, Memo and names are quoted with inner quotes doubled, numbers and YesNo are bare, Null is
// an empty field and an empty text is "". Day 45000 is 2023-03-15, the .5 adds 12:00:00 and
// midnight is left off; -1.25 is 1899-12-29 06:00:00, counted back one day and then forward a
// quarter. YesNo -1 is True and 0 False, 1e21 is written as 1e+21, and float(0.1) prints as 0.1.
TEST(TextWriter, WritesEveryTypeAsTheTextDriverDoes) {
    std::vector<Field> fields = {
        {"名称", FieldType::Text}, {"n", FieldType::Long},   {"x", FieldType::Double},
        {"s", FieldType::Single},  {"d", FieldType::DateTime}, {"ok", FieldType::YesNo},
        {"m", FieldType::Memo},    {"c", FieldType::Currency},
    };
    std::vector<Row> rows = {
        {Value::text("苹\"果\""), Value::integer(-7), Value::real(0.1), Value::real(double(0.1f)),
         Value::real(45000), Value::integer(-1), Value::text("a\r\nb"), Value::real(12.3456)},
        {Value::null(), Value::null(), Value::real(1e21), Value::real(2.5),
         Value::real(45000.5), Value::integer(0), Value::text(""), Value::real(-1)},
        {Value::text("x"), Value::integer(2147483647), Value::real(-0.000123), Value::null(),
         Value::real(-1.25), Value::null(), Value::null(), Value::null()},
    };
    const std::string expected = gb(
        "\"名称\",\"n\",\"x\",\"s\",\"d\",\"ok\",\"m\",\"c\"\r\n"
        "\"苹\"\"果\"\"\",-7,0.1,0.1,2023-03-15,True,\"a\r\nb\",12.3456\r\n"
        ",,1e+21,2.5,2023-03-15 12:00:00,False,\"\",-1\r\n"
        "\"x\",2147483647,-0.000123,,1899-12-29 06:00:00,,,\r\n");
    EXPECT_EQ(written(MemoryTable(fields, rows)), expected);
}

TEST(TextWriter, HonoursHeaderAndDelimiterOptions) {
    MemoryTable t({{"a", FieldType::Text}, {"b", FieldType::Long}},
                  {{Value::text("甲"), Value::integer(1)}});
    // No header line and a full-width delimiter; the single row still ends with CRLF.
    EXPECT_EQ(written(t, {false, "，"}), gb("\"甲\"，1\r\n"));
}

// GB18030 unless UTF-8 is asked for; UTF-8 starts with a byte-order mark and carries the
// delimiter as typed. Either reads back by detection alone, with no layout naming it.
TEST(TextWriter, WritesGb18030OrUtf8AfterAMark) {
    const std::vector<Field> fields = {{"名称", FieldType::Text}, {"n", FieldType::Long}};
    // A four-byte UTF-8 character, two Chinese characters and the euro sign, to check both
    // encodings carry each of them.
    const std::vector<Row> rows = {{Value::text("𠀀苹果€"), Value::integer(3)}};
    const struct {
        TextEncoding encoding;
        std::string bytes;
    } cases[] = {
        {TextEncoding::gb18030, gb("\"名称\"，\"n\"\r\n\"𠀀苹果€\"，3\r\n")},
        {TextEncoding::utf8_with_bom, "\xEF\xBB\xBF\"名称\"，\"n\"\r\n\"𠀀苹果€\"，3\r\n"},
    };
    for (const auto& c : cases) {
        TextWriteOptions options;
        options.delimiter = "，";
        options.encoding = c.encoding;
        const std::string bytes = written(MemoryTable(fields, rows), options);
        EXPECT_EQ(bytes, c.bytes);
        TextLayout layout;
        layout.delimiter = "，";
        std::unique_ptr<TableReader> reader;
        ASSERT_TRUE(open_delimited_text(memory_source(bytes, "r.csv"), layout, reader).is_ok());
        EXPECT_EQ(reader->fields()[0].name, "名称");
        const auto back = textdbf_testing::all_rows(*reader);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0][0].as_text(), "𠀀苹果€");
    }
    EXPECT_NE(cases[0].bytes, cases[1].bytes.substr(3));  // the text really differs in GB18030
}

// The first column holds quotes, a comma and a newline; the second is Null when i is a multiple of
// 7, else i*9 'z', so i = 49 gives the widest value.
TEST(TextWriter, RoundTripsThroughTheReader) {
    std::vector<Row> rows;
    for (int i = 0; i < 50; ++i)
        rows.push_back({Value::text("行" + std::to_string(i) + "\"q\",\n"),
                        i % 7 ? Value::text(std::string(size_t(i * 9), 'z')) : Value::null()});
    std::string bytes = written(MemoryTable({{"甲", FieldType::Text}, {"乙", FieldType::Text}}, rows));
    std::unique_ptr<TableReader> reader;
    ASSERT_TRUE(open_delimited_text(memory_source(bytes, "r.csv"), {}, reader).is_ok());
    EXPECT_EQ(reader->fields()[0].name, "甲");
    EXPECT_EQ(reader->fields()[1].type, FieldType::Memo);   // 441 characters
    auto back = textdbf_testing::all_rows(*reader);
    ASSERT_EQ(back.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(back[i][0], rows[i][0]);
        // an empty text is written as "" and read back as Null
        if (rows[i][1].is_null() || rows[i][1].as_text().empty()) EXPECT_TRUE(back[i][1].is_null());
        else EXPECT_EQ(back[i][1], rows[i][1]);
    }
}

// A reader that fails after some rows, as a query that breaks off.
class FailingTable : public TableReader {
public:
    const std::vector<Field>& fields() const override { return fields_; }
    // n_ is incremented before the check, so calls one to three yield 1, 2 and 3, and the fourth
    // fails.
    Status next(Row& row, bool& has) override {
        if (n_++ == 3) return Status::corrupt("source broke");
        row = {Value::integer(n_)};
        has = true;
        return Status::ok();
    }

private:
    std::vector<Field> fields_{{"n", FieldType::Long}};
    int n_ = 0;
};

// An existing path is refused with already_exists, naming the file and leaving its contents as
// they were. When the source fails midway, its message is returned as given and the folder holds
// no new entry.
TEST(TextWriter, RefusesAnExistingFileAndLeavesNothingHalfWritten) {
    textdbf_testing::TempDir dir;
    textdbf_testing::write_file(dir.file("old.csv"), "keep");
    MemoryTable t({{"a", FieldType::Text}}, {});
    Status s = write_delimited_text_file(dir.file("old.csv"), t, {});
    EXPECT_EQ(s.code(), Status::Code::already_exists);
    EXPECT_NE(s.message().find("old.csv"), std::string::npos);
    EXPECT_EQ(textdbf_testing::read_file(dir.file("old.csv")), "keep");

    FailingTable failing;
    s = write_delimited_text_file(dir.file("new.csv"), failing, {});
    EXPECT_EQ(s.message(), "source broke");
    EXPECT_EQ(textdbf_testing::folder_entries(dir.path()), std::vector<std::string>{"old.csv"});
}

}  // namespace
}  // namespace tabulon
