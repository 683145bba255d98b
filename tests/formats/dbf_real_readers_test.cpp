// dBASE tables checked against other programs: python3-dbf and LibreOffice read the tables we
// write, and we read the tables they write (made by the scripts in tests/fixtures/dbf). Skipped
// when the program is not installed.
#include <gtest/gtest.h>

#include <sstream>

#include "formats/dbf/dbf_reader.h"
#include "formats/dbf/dbf_writer.h"
#include "formats/support/dbf_test_support.h"

namespace tabulon {
namespace {

using textdbf_testing::TempDir;

// Field names in Chinese, covering each type the writer maps, including a memo.
const std::vector<Field> kFields = {
    {"姓名", FieldType::Text}, {"年龄", FieldType::Long},    {"金额", FieldType::Double},
    {"日期", FieldType::DateTime}, {"通过", FieldType::YesNo}, {"备注", FieldType::Memo}};

// Row 1's memo is 300 bytes of 'x' plus a Chinese character; row 2's name holds quote marks; each
// row has Nulls in different columns.
std::vector<Row> sample_rows() {
    return {
        {Value::text("张三"), Value::integer(42), Value::real(-12.5), Value::real(36525),
         Value::integer(-1), Value::text(std::string(300, 'x') + "尾")},
        {Value::text("李\"四\""), Value::null(), Value::real(0.125), Value::null(),
         Value::integer(0), Value::null()},
        {Value::null(), Value::integer(-7), Value::null(), Value::real(45351),
         Value::null(), Value::text("短备注")},
    };
}

// A failed write is reported but the path is still returned, so the calling test goes on and fails
// at the read.
std::string write_sample(const TempDir& dir) {
    const std::string path = dir.file("ours.dbf");
    MemoryTable table(kFields, sample_rows());
    Status s = write_dbf_file(path, table);
    EXPECT_TRUE(s.is_ok()) << s.to_string();
    return path;
}

// A table as text lines: names, then one line per row, fields joined by '|', Null empty.
std::vector<std::string> as_lines(TableReader& reader) {
    std::vector<std::string> lines;
    std::string names;
    for (const auto& f : reader.fields()) names += (names.empty() ? "" : "|") + f.name;
    lines.push_back(names);
    for (const auto& row : textdbf_testing::all_rows(reader)) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) line += "|";
            const Value& v = row[i];
            if (v.kind() == Value::Kind::text) line += v.as_text();
            else if (v.kind() == Value::Kind::integer) line += std::to_string(v.as_integer());
            else if (v.kind() == Value::Kind::real) {
                std::ostringstream o;
                o << v.as_real();
                line += o.str();
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// A trailing carriage return is dropped from each line so output with CRLF line ends compares
// equal.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

TEST(DbfRealReaders, PythonDbfReadsWhatWeWrite) {
    if (!textdbf_testing::have_python_dbf()) GTEST_SKIP() << "python3-dbf is not installed";
    TempDir dir;
    const std::string path = write_sample(dir);
    std::string out;
    ASSERT_EQ(textdbf_testing::run("/usr/bin/python3 " + textdbf_testing::source_dir() +
                               "/tests/fixtures/dbf/read_with_python_dbf.py " + path, out), 0)
        << out;
    const std::string memo = std::string(300, 'x') + "尾";
    // The script prints each record as a JSON-style list, with dates as calendar strings: 36525
    // appears as "1999-12-31".
    EXPECT_EQ(split_lines(out), (std::vector<std::string>{
        R"(["姓名", "年龄", "金额", "日期", "通过", "备注"])",
        R"(["张三", 42, -12.5, "1999-12-31", true, ")" + memo + R"("])",
        R"(["李\"四\"", null, 0.125, null, false, null])",
        R"([null, -7, null, "2024-02-29", null, "短备注"])"}));
}

TEST(DbfRealReaders, LibreOfficeReadsWhatWeWrite) {
    if (!textdbf_testing::have_soffice()) GTEST_SKIP() << "LibreOffice is not installed";
    TempDir dir;
    const std::string path = write_sample(dir);
    std::string log;
    const std::string csv = textdbf_testing::libreoffice_csv(path, "dBase:61", dir.path(), log);
    ASSERT_FALSE(csv.empty()) << log;
    std::vector<Row> rows = sample_rows();
    // Null Yes/No is written '?', which reads as FALSE on the external side, so the expected row
    // says 0 there.
    rows[2][4] = Value::integer(0);   // Null Yes/No is written '?', which reads as FALSE
    // The helper lists each cell that disagrees, so an empty list means the whole table matched.
    EXPECT_EQ(textdbf_testing::differences_from_libreoffice(kFields, rows, csv),
              std::vector<std::string>{});
}

TEST(DbfRealReaders, WeReadWhatPythonDbfWrites) {
    if (!textdbf_testing::have_python_dbf()) GTEST_SKIP() << "python3-dbf is not installed";
    TempDir dir;
    std::string out;
    ASSERT_EQ(textdbf_testing::run("/usr/bin/python3 " + textdbf_testing::source_dir() +
                               "/tests/fixtures/dbf/make_python_dbf.py " + dir.path(), out), 0)
        << out;
    std::unique_ptr<TableReader> reader;
    Status s = open_dbf_file(dir.file("python_cp936.dbf"), reader);
    ASSERT_TRUE(s.is_ok()) << s.to_string();
    std::string memo;
    for (int i = 0; i < 200; ++i) memo += "备注";
    // Names come back from the file as written, mixing Chinese and ASCII; the second record holds
    // only a name, so its other cells are empty.
    EXPECT_EQ(as_lines(*reader), (std::vector<std::string>{
        "姓名|AGE|PAY|OK|BORN|NOTE",
        "张三|42|-12.5|-1|36525|" + memo,
        "李四|||||",
        "王五|7|0.25|0|45351|短备注"}));
}

TEST(DbfRealReaders, WeReadFoxProTablesPythonDbfWrites) {
    if (!textdbf_testing::have_python_dbf()) GTEST_SKIP() << "python3-dbf is not installed";
    TempDir dir;
    std::string out;
    ASSERT_EQ(textdbf_testing::run("/usr/bin/python3 " + textdbf_testing::source_dir() +
                               "/tests/fixtures/dbf/make_python_dbf.py " + dir.path(), out), 0)
        << out;
    std::string memo, memo4;
    for (int i = 0; i < 100; ++i) memo += "备注";
    for (int i = 0; i < 50; ++i) memo4 += "备注四";
    struct Case {
        const char* file;
        std::vector<std::string> lines;
    };
    // The two files differ in memo content length, so each case checks its own long memo.
    const Case cases[] = {
        {"python_vfp.dbf", {"NAME|N|B|Y|T|NOTE", "张三|-5|2.75|12.5|45351.5|" + memo,
                            "李四|0|0|0||"}},   // binary fields have no blank: zeros
        {"python_foxpro.dbf", {"NAME|AMT|NOTE", "张三|1.5|" + memo4, "李四||"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<TableReader> reader;
        Status s = open_dbf_file(dir.file(c.file), reader);
        ASSERT_TRUE(s.is_ok()) << s.to_string();
        EXPECT_EQ(as_lines(*reader), c.lines);
    }
}

// The same file read by us and by LibreOffice gives the same table.
TEST(DbfRealReaders, WeReadWhatLibreOfficeWritesAsLibreOfficeReadsIt) {
    if (!textdbf_testing::have_soffice()) GTEST_SKIP() << "LibreOffice is not installed";
    TempDir dir;
    std::string out;
    ASSERT_EQ(textdbf_testing::run("sh " + textdbf_testing::source_dir() +
                               "/tests/fixtures/dbf/make_libreoffice_dbf.sh " + dir.path(), out), 0)
        << out;
    const std::string path = dir.file("libreoffice_gbk.dbf");
    std::unique_ptr<TableReader> reader;
    Status s = open_dbf_file(path, reader);
    ASSERT_TRUE(s.is_ok()) << s.to_string();
    const std::vector<Field> fields = reader->fields();
    const std::vector<Row> rows = textdbf_testing::all_rows(*reader);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2][0].as_text(), "长文本，含逗号");
    EXPECT_EQ(fields[1].type, FieldType::Long);
    EXPECT_EQ(fields[2].type, FieldType::Double);
    EXPECT_EQ(fields[3].type, FieldType::DateTime);

    // Conversion output goes to its own temporary folder, separate from the one holding the source
    // file.
    TempDir lo_dir;
    std::string log;
    const std::string csv = textdbf_testing::libreoffice_csv(path, "dBase:61", lo_dir.path(), log);
    ASSERT_FALSE(csv.empty()) << log;
    // The fields and rows we read are compared cell by cell with the CSV conversion of the same
    // file.
    EXPECT_EQ(textdbf_testing::differences_from_libreoffice(fields, rows, csv), std::vector<std::string>{});
}

}  // namespace
}  // namespace tabulon
