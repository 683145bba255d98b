/*
 * Runs the delimited-text reader over in-memory bytes named t.csv and checks the column names, the
 * chosen types and sizes, the rows and the errors. read_text opens a reader and pulls rows until
 * next reports none or fails, keeping the last status, so rows read before a failure stay
 * available. flat and names turn results into strings, so a whole table compares in one
 * expectation. The cases cover quoting, line ends, header names, declared columns, encodings,
 * number conversion, the read seam, the header bound and cut files.
 */
#include <gtest/gtest.h>

#include "formats/byte_source.h"
#include "formats/text/text_reader.h"
#include "formats/support/dbf_test_support.h"

namespace tabulon {
namespace {

using textdbf_testing::gb;

struct Read {
    Status status;
    std::vector<Field> fields;
    std::vector<Row> rows;
};

Read read_text(const std::string& bytes, const TextLayout& layout = {}) {
    Read r;
    std::unique_ptr<TableReader> reader;
    r.status = open_delimited_text(memory_source(bytes, "t.csv"), layout, reader);
    if (!r.status) return r;
    r.fields = reader->fields();
    Row row;
    for (;;) {
        bool has = false;
        r.status = reader->next(row, has);
        if (!r.status || !has) break;
        r.rows.push_back(row);
    }
    return r;
}

// Declares columns F1..Fn as Text, so names come from the layout, and header defaults to false, so
// the first line is data. With no columns declared the widest line sets the count: '1\n1,2,3\n'
// gives F1..F3 and pads the first row with Nulls.
TextLayout declared(int columns, std::string delimiter = ",", bool header = false) {
    TextLayout l;
    l.header = header;
    l.delimiter = std::move(delimiter);
    for (int i = 1; i <= columns; ++i) l.columns.push_back({"F" + std::to_string(i), FieldType::Text});
    return l;
}

// Rows written as text: fields joined by '|', Null as '~'.
std::vector<std::string> flat(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) {
        std::string line;
        for (size_t i = 0; i < r.size(); ++i) {
            if (i) line += "|";
            line += r[i].is_null() ? "~" : r[i].as_text();
        }
        out.push_back(line);
    }
    return out;
}

std::string names(const std::vector<Field>& fields) {
    std::string s;
    for (const auto& f : fields) s += (s.empty() ? "" : ",") + f.name;
    return s;
}

TEST(TextReader, SplitsFieldsAsTheLayoutSays) {
    struct Case {
        const char* what;
        std::string bytes;
        TextLayout layout;
        std::string names;
        std::vector<std::string> rows;
    };
    // In the default layout the first line names the columns. In 'x,,X, y' the empty name becomes
    // F2, X repeats x apart from case and becomes F3, and ' y ' is trimmed to y. Names are cut at
    // 64 characters, not bytes: '名' plus 70 'x' keeps '名' and 63 'x'. Under a declared layout,
    // short lines are padded with Nulls and extra fields are dropped, and splitting works on
    // decoded characters, so a GBK trail byte equal to '|' does not split.
    const Case cases[] = {
        {"header line and commas", "a,b\r\n1,2\r\n3,4\r\n", {}, "a,b", {"1|2", "3|4"}},
        {"LF and CR line ends, no end at last line", "a,b\n1,2\r3,4", {}, "a,b", {"1|2", "3|4"}},
        {"doubled quotes and quoted breaks", "a,b\r\n\"x\"\"y\",\"l1\r\nl2\"\r\n", {}, "a,b",
         {"x\"y|l1\r\nl2"}},
        {"quoted delimiter", "a,b\n\"1,5\",2\n", {}, "a,b", {"1,5|2"}},
        {"quote inside an unquoted field is text", "a\nab\"c\n", {}, "a", {"ab\"c"}},
        {"text after the closing quote is kept", "a\n\"x\"y\n", {}, "a", {"xy"}},
        {"empty and quoted-empty fields are Null", "a,b,c\n,\"\",x\n", {}, "a,b,c", {"~|~|x"}},
        {"missing fields Null, extra dropped", "a,b\n1\n1,2,3\n", {}, "a,b", {"1|~", "1|2"}},
        {"empty lines skipped", "a\n\n1\r\n\r\n2\n\n", {}, "a", {"1", "2"}},
        {"empty and repeated names", "x,,X, y \n1,2,3,4\n", {}, "x,F2,F3,y", {"1|2|3|4"}},
        {"header names made fit for Jet field names", "a]b,c.d,[e]!`\n1,2,3\n", {}, "a)b,c#d,(e)__",
         {"1|2|3"}},
        {"header names cut to 64 characters", std::string(70, 'n') + ",名" + std::string(70, 'x') + "\n1,2\n",
         {}, std::string(64, 'n') + ",名" + std::string(63, 'x'), {"1|2"}},
        {"declared columns, first line is data", "名,值\n1\n1,2,3\n", declared(2), "F1,F2",
         {"名|值", "1|~", "1|2"}},
        {"csv header read as data (2 columns declared)", "姓名,电话\n张三,123\n", declared(2),
         "F1,F2", {"姓名|电话", "张三|123"}},
        {"one column, a delimiter character in the text", "a|b\nc,d\n", declared(1), "F1",
         {"a|b", "c"}},
        {"three columns split by |", "1|2|3\na|b\n", declared(3, "|"), "F1,F2,F3",
         {"1|2|3", "a|b|~"}},
        {"multi-byte delimiter", "甲，乙\n丙，丁，戊\n", declared(2, "，"), "F1,F2",
         {"甲|乙", "丙|丁"}},
        {"no columns declared, no header: widest line", "1\n1,2,3\n", declared(0), "F1,F2,F3",
         {"1|~|~", "1|2|3"}},
        {"UTF-8 with BOM", "\xEF\xBB\xBFh\n你好\n", {}, "h", {"你好"}},
        {"GB18030 text", gb("列\n中文\n"), {}, "列", {"中文"}},
        {"UTF-16 with BOM", std::string("\xFF\xFEh\0\n\0\x60\x4F\x7D\x59\n\0", 12), {}, "h",
         {"你好"}},
        {"GBK trail byte equal to the delimiter", gb("亅|乙\n"), declared(2, "|"), "F1,F2",
         {"亅|乙"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read r = read_text(c.bytes, c.layout);
        // ASSERT inside the loop returns from the whole test, so a case that cannot be read also
        // stops every case after it.
        ASSERT_TRUE(r.status.is_ok()) << r.status.to_string();
        EXPECT_EQ(names(r.fields), c.names);
        EXPECT_EQ(flat(r.rows), c.rows);
    }
}

// Memo is chosen by characters, not bytes: 256 ASCII characters exceed 255 and make column a a
// Memo, while 255 Chinese characters stay Text. A Text column holding only '1' still gets size
// 255.
TEST(TextReader, TextWiderThan255CharactersMakesAMemoColumn) {
    const std::string wide(256, 'x');
    const std::string chinese_255 = [] { std::string s; for (int i = 0; i < 255; ++i) s += "字"; return s; }();
    Read r = read_text("a,b,c\n" + wide + "," + chinese_255 + ",1\n");
    ASSERT_TRUE(r.status.is_ok());
    EXPECT_EQ(r.fields[0].type, FieldType::Memo);
    EXPECT_EQ(r.fields[1].type, FieldType::Text);   // 255 characters, 765 bytes
    EXPECT_EQ(r.fields[2].type, FieldType::Text);
    EXPECT_EQ(r.fields[2].size, 255);
    EXPECT_EQ(r.rows[0][0].as_text(), wide);
}

// Number columns parse their text: '12' and '1.5' convert, 'x' in the Long column reads as Null
// rather than failing, and ' 2 ' converts, so blanks around a number are accepted.
TEST(TextReader, DeclaredNumberColumnsConvertTheirText) {
    TextLayout l = declared(2);
    l.columns[0].type = FieldType::Long;
    l.columns[1].type = FieldType::Double;
    Read r = read_text("12,1.5\nx, 2 \n", l);
    ASSERT_TRUE(r.status.is_ok());
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0][0], Value::integer(12));
    EXPECT_EQ(r.rows[0][1], Value::real(1.5));
    EXPECT_TRUE(r.rows[1][0].is_null());
    EXPECT_EQ(r.rows[1][1], Value::real(2));
}

// A number column refuses digits no Double holds, naming the record and column, instead of
// storing infinity, zero or Null; "inf" and "nan" are words, which a number column reads as Null.
TEST(TextReader, NumbersBeyondADoubleAreRefused) {
    TextLayout l = declared(2);
    l.columns[0].type = FieldType::Long;
    l.columns[1].type = FieldType::Double;
    Read words = read_text("1,inf\n2,NaN\ninfinity,-inf\n", l);
    ASSERT_TRUE(words.status.is_ok()) << words.status.message();
    ASSERT_EQ(words.rows.size(), 3u);
    for (const Row& row : words.rows) EXPECT_TRUE(row[1].is_null());
    EXPECT_TRUE(words.rows[2][0].is_null());
    // 1E999999999999 and a 1 followed by 400 zeros (1e400) overflow, -1e400 overflows negatively,
    // and ' 1e-400 ' underflows below the smallest double even with blanks around it.
    for (const std::string& number : {std::string("1E999999999999"), "1" + std::string(400, '0'),
                                      std::string("-1e400"), std::string(" 1e-400 ")}) {
        SCOPED_TRACE(number);
        Read r = read_text("1,2\n3," + number + "\n", l);
        ASSERT_FALSE(r.status.is_ok());
        EXPECT_EQ(r.status.code(), Status::Code::invalid_argument);
        // No header is declared, so record 2 is the second line, and the column name F2 comes from
        // the layout.
        EXPECT_NE(r.status.message().find("t.csv: record 2, column F2"), std::string::npos)
            << r.status.message();
        EXPECT_NE(r.status.message().find("outside the range of a Double"), std::string::npos);
        EXPECT_FALSE(read_text(number + ",1\n", l).status.is_ok()) << "in a Long column too";
    }
    // Large finite values are kept: 1e308 is below the double maximum, and the 20-digit integer,
    // too big for 64 bits, is stored as its nearest double.
    Read large = read_text("1,1e308\n2,12345678901234567890\n", l);
    ASSERT_TRUE(large.status.is_ok());
    EXPECT_EQ(large.rows[0][1], Value::real(1e308));
    EXPECT_EQ(large.rows[1][1], Value::real(12345678901234567890.0));
}

// Chunks are 1 MiB: a delimiter, a quoted field and a GB18030 character each straddle the seam.
TEST(TextReader, FieldsAcrossChunkBoundaries) {
    const size_t seam = 1u << 20;
    for (size_t shift = 0; shift < 4; ++shift) {
        SCOPED_TRACE(shift);
        std::string prefix = "F\n";
        // Each shift shortens the filler by a byte: at shift 0 the three-byte '，' covers bytes
        // seam-2..seam and straddles the seam, and at shifts 2 and 3 the character 中 straddles it
        // instead.
        std::string filler(seam - prefix.size() - 2 - shift, 'a');
        std::string utf8 = prefix + filler + "，中\"q\"，\"x\r\ny\"\n";
        Read r = read_text(utf8, [] { TextLayout l; l.delimiter = "，"; return l; }());
        ASSERT_TRUE(r.status.is_ok()) << r.status.to_string();
        ASSERT_EQ(r.rows.size(), 1u);
        ASSERT_EQ(r.fields.size(), 1u);   // header names one column
        EXPECT_EQ(r.rows[0][0].as_text(), filler);

        // In GB18030 the bytes after the filler change length, so other characters meet the seam;
        // declared(3) has no header, so 'F' is a row of its own.
        Read g = read_text(gb(utf8), declared(3, "，"));
        ASSERT_TRUE(g.status.is_ok()) << g.status.to_string();
        ASSERT_EQ(g.rows.size(), 2u);
        EXPECT_EQ(flat(g.rows)[1], filler + "|中\"q\"|x\r\ny");
    }
}

TEST(TextReader, RefusesWhatIsNotText) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"binary file", std::string("PK\x03\x04\0\0\x14\0", 8) + "rest", "not a text file"},
        {"unterminated quote", "a\n\"open\n1\n", "line 2: a quoted field is never closed"},
        {"bytes that are no GB18030", "a\n\x81\x20x\n", "not GB18030 text"},
        {"empty file", "", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read r = read_text(c.bytes);
        ASSERT_FALSE(r.status.is_ok());
        EXPECT_NE(r.status.message().find("t.csv"), std::string::npos) << r.status.message();
        EXPECT_NE(r.status.message().find(c.message), std::string::npos) << r.status.message();
    }
}

struct Case {
    const char* what;
    std::string bytes;
    const char* message;
};

// A header line's bytes all become column names: a file read with the wrong layout once made a
// 52-million-character name and a gigabyte of memory. Long data lines stay readable.
TEST(TextReader, AHeaderLineBeyondItsBoundIsRefusedLongDataLinesAreNot) {
    // 300 KiB (307,200 bytes) is above the 256 KB header bound. The many-names line is about
    // 589,000 bytes of short names, so the bound is on the whole line, not on one name.
    const std::string huge(300u << 10, 'x');
    const Case cases[] = {
        {"one long name", huge + "\n1\n", "line 1 is longer than 256 KB"},
        {"a long quoted name", "\"" + huge + "\"\n1\n", "line 1 is longer than 256 KB"},
        {"many names", [] {
             std::string line;
             for (int i = 0; i < 60000; ++i) line += "name" + std::to_string(i) + ",";
             return line + "\n1\n";
         }(), "line 1 is longer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = read_text(c.bytes);
        EXPECT_EQ(r.status.code(), Status::Code::limit_exceeded) << r.status.to_string();
        EXPECT_NE(r.status.message().find("t.csv"), std::string::npos) << r.status.message();
        EXPECT_NE(r.status.message().find(c.message), std::string::npos) << r.status.message();
    }
    const Read data = read_text("a,b\n" + huge + ",2\n");
    ASSERT_TRUE(data.status) << data.status.to_string();
    ASSERT_EQ(data.rows.size(), 1u);
    EXPECT_EQ(data.rows[0][0], Value::text(huge));
    TextLayout no_header;
    no_header.header = false;
    EXPECT_TRUE(read_text(huge + "\n", no_header).status) << "without a header the line is data";
}

// Every prefix of valid files either reads or is refused; none crashes or hangs.
TEST(TextReader, EveryTruncationReadsOrIsRefused) {
    // One GB18030 file with doubled quotes and a quoted line break, and one UTF-8 file starting
    // with a byte-order mark; each prefix is read with the full-width delimiter and with the
    // default one.
    const std::string files[] = {
        gb("名称,数量\r\n\"苹\"\"果\",3\r\n\"多\r\n行\",4\r\n"),
        "\xEF\xBB\xBF\xE7\x94\xB2\xEF\xBC\x8C\xE4\xB9\x99\n1\xEF\xBC\x8C" "2\n",
    };
    for (const auto& file : files)
        for (size_t n = 0; n <= file.size(); ++n) {
            Read r = read_text(file.substr(0, n), [] { TextLayout l; l.delimiter = "，"; return l; }());
            Read d = read_text(file.substr(0, n));
            EXPECT_TRUE(r.status.is_ok() || !r.status.message().empty());
            EXPECT_TRUE(d.status.is_ok() || !d.status.message().empty());
        }
}

}  // namespace
}  // namespace tabulon
