// Delimited text checked against other programs: we read the csv and txt files Python and
// LibreOffice write (made by the scripts in tests/fixtures/text), and LibreOffice reads the
// files we write as we meant them. Skipped when the program is not installed.
#include <gtest/gtest.h>

#include "formats/text/text_reader.h"
#include "formats/text/text_writer.h"
#include "formats/support/dbf_test_support.h"

namespace tabulon {
namespace {

using textdbf_testing::TempDir;

// Three declared Text columns split by '|' and no header, so the first line of a file is read as
// data.
TextLayout pipe_layout() {
    TextLayout l;
    l.header = false;
    l.delimiter = "|";
    for (int i = 1; i <= 3; ++i) l.columns.push_back({"F" + std::to_string(i), FieldType::Text});
    return l;
}

// Names line, then rows; fields joined by '/', Null as '~'.
std::vector<std::string> read_lines(const std::string& path, const TextLayout& layout) {
    std::unique_ptr<TableReader> reader;
    Status s = open_delimited_text_file(path, layout, reader);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value; a
    // failed open is recorded and the empty result makes the caller's comparison fail too.
    EXPECT_TRUE(s.is_ok()) << path << ": " << s.to_string();
    if (!s) return {};
    std::vector<std::string> lines;
    std::string names;
    for (const auto& f : reader->fields()) names += (names.empty() ? "" : "/") + f.name;
    lines.push_back(names);
    for (const auto& row : textdbf_testing::all_rows(*reader)) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i)
            line += (i ? "/" : "") + (row[i].is_null() ? std::string("~") : row[i].as_text());
        lines.push_back(line);
    }
    return lines;
}

TEST(TextRealReaders, WeReadWhatPythonWrites) {
    if (!textdbf_testing::have_python_dbf()) GTEST_SKIP() << "/usr/bin/python3 is not installed";
    TempDir dir;
    std::string out;
    // The script writes its files into the temporary folder; a nonzero exit fails the test and
    // shows the script's output.
    ASSERT_EQ(textdbf_testing::run("/usr/bin/python3 " + textdbf_testing::source_dir() +
                               "/tests/fixtures/text/make_python_text.py " + dir.path(), out), 0)
        << out;
    // The rows cover a Null in the second column, a field holding a comma, one holding quotes and
    // one spanning two lines.
    const std::vector<std::string> rows = {"苹果/3/红的,甜的", "香蕉/~/他说\"好\"",
                                           "长文本/12/第一行\n第二行"};
    std::vector<std::string> with_header = {"名称/数量/备注"};
    with_header.insert(with_header.end(), rows.begin(), rows.end());
    // python_tab.txt is read with pipe_layout, so the names line is F1..F3 from the layout,
    // followed directly by the data rows.
    std::vector<std::string> declared = with_header;
    declared[0] = "F1/F2/F3";
    // The default layout takes names from the first line and detects the encoding, so the GBK and
    // the UTF-8 files must give the same lines.
    EXPECT_EQ(read_lines(dir.file("python_gbk.csv"), {}), with_header);
    EXPECT_EQ(read_lines(dir.file("python_utf8_bom.csv"), {}), with_header);
    EXPECT_EQ(read_lines(dir.file("python_tab.txt"), pipe_layout()), declared);
}

TEST(TextRealReaders, WeReadWhatLibreOfficeWrites) {
    if (!textdbf_testing::have_soffice()) GTEST_SKIP() << "LibreOffice is not installed";
    TempDir dir;
    std::string out;
    ASSERT_EQ(textdbf_testing::run("sh " + textdbf_testing::source_dir() +
                               "/tests/fixtures/text/make_libreoffice_text.sh " + dir.path(), out), 0)
        << out;
    const std::vector<std::string> expected = {"名称/数量/备注", "苹果/3/红的,甜的",
                                               "香蕉/~/他说\"好\"", "长文本/12/尾"};
    EXPECT_EQ(read_lines(dir.file("libreoffice_gbk.csv"), {}), expected);
    EXPECT_EQ(read_lines(dir.file("libreoffice_utf8.csv"), {}), expected);
    TextLayout pipe = pipe_layout();
    pipe.header = true;   // the first line is skipped; columns are F1..F3
    std::vector<std::string> declared = expected;
    declared[0] = "F1/F2/F3";
    EXPECT_EQ(read_lines(dir.file("libreoffice_pipe.txt"), pipe), declared);
}

TEST(TextRealReaders, LibreOfficeReadsWhatWeWrite) {
    if (!textdbf_testing::have_soffice()) GTEST_SKIP() << "LibreOffice is not installed";
    // One column per type, with YesNo given as -1 and 0, DateTime as day counts, and each row
    // holding at least one Null.
    const std::vector<Field> fields = {
        {"名称", FieldType::Text}, {"数量", FieldType::Long}, {"金额", FieldType::Double},
        {"日期", FieldType::DateTime}, {"通过", FieldType::YesNo}};
    const std::vector<Row> rows = {
        {Value::text("苹果,\"红\""), Value::integer(3), Value::real(0.1), Value::real(45000),
         Value::integer(-1)},
        {Value::text("多\r\n行"), Value::null(), Value::real(-12345.678), Value::null(),
         Value::integer(0)},
        {Value::null(), Value::integer(-2147483647), Value::real(1e-7), Value::real(36525),
         Value::null()},
    };
    TempDir dir;
    MemoryTable table(fields, rows);
    ASSERT_TRUE(write_delimited_text_file(dir.file("ours.csv"), table, {}).is_ok());
    TempDir lo_dir;
    std::string log;
    // The file we wrote is handed to LibreOffice and its CSV text comes back; an empty result
    // means that conversion failed, and the log says why.
    const std::string csv =
        textdbf_testing::libreoffice_csv(dir.file("ours.csv"), "CSV:44,34,61,1", lo_dir.path(), log);
    ASSERT_FALSE(csv.empty()) << log;
    std::vector<Row> expected = rows;
    expected[1][0] = Value::text("多\n行");   // LibreOffice keeps the break as LF
    // An empty list means every value LibreOffice produced matches the expected rows.
    EXPECT_EQ(textdbf_testing::differences_from_libreoffice(fields, expected, csv),
              std::vector<std::string>{});
}

}  // namespace
}  // namespace tabulon
