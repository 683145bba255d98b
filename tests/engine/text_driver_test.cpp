/*
 * Tests the Text driver over files in a scratch folder. The tests cover lookup by kind, schema.ini
 * sections that set header use, delimiter and column names, refusal of missing and non-text files,
 * delimited targets and streaming a million-row file within a memory bound. put and get write and
 * read raw bytes, db builds a Delimited source over a folder, and read flattens a whole table into
 * one string so that each case is a single comparison.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/scratch_folder.h"
#include "engine/driver.h"
#include "engine/drivers/text_driver.h"
#include "formats/encoding.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;

class TextDriverTest : public ::testing::Test {
protected:
    // Binary mode keeps the CR LF line ends exactly as written.
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) {
        std::ifstream in(dir_ + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    ExternalDatabase db(const std::string& folder) {
        return ExternalDatabase{"Text", {{"FMT", "Delimited"}, {"DATABASE", folder}}};
    }
    // Fields joined by ',', then rows joined by '|' per field and ';' per row, Null as '~'.
    std::string read(const ExternalDatabase& d, const std::string& table, Status* status = nullptr) {
        std::unique_ptr<TableReader> reader;
        Status s = text_driver()->open_source(d, table, reader);
        if (status) *status = s;
        // An open failure comes back as text, and status gives the caller the code.
        if (!s) return "error: " + s.message();
        std::string out;
        for (const auto& f : reader->fields()) out += (out.empty() ? "" : ",") + f.name;
        Row row;
        bool has = true;
        // The loop ends when next fails or reports no row, and a failure replaces the whole
        // result.
        while ((s = reader->next(row, has)) && has) {
            out += ";";
            for (size_t i = 0; i < row.size(); ++i)
                out += (i ? "|" : "") + (row[i].is_null() ? std::string("~") : row[i].as_text());
        }
        if (!s) return "error: " + s.message();
        return out;
    }

    testing_support::ScratchFolder scratch_{"tabulon-textdrv"};
    const std::string dir_ = scratch_.path().string();
};

TEST_F(TextDriverTest, ServesTheTextKindInAnyCase) {
    // Each spelling must find the very same driver instance.
    for (const char* kind : {"Text", "TEXT", "text"}) EXPECT_EQ(find_driver(kind), text_driver());
    EXPECT_FALSE(text_driver()->serves("Excel 8.0"));
    EXPECT_FALSE(text_driver()->serves("dBASE III"));
}

// schema.ini as the text import writes it: GB18030, CR LF, one section per file.
TEST_F(TextDriverTest, ReadsTheFilesSchemaIniSection) {
    // The file 三列.txt is found through the section [三列.TXT], so section names match without letter
    // case. Its short row is padded with Null (~) and its long row loses the extra cell. In
    // one.txt, CSVDelimited makes '|' plain text, so "a|b" is one field. comma.txt uses a
    // non-ASCII delimiter.
    put("schema.ini", encode_for_writing(
        "[other.csv]\r\nColNameHeader=True\r\n"
        "[三列.TXT]\r\nColNameHeader=False\r\nCharacterSet=ANSI\r\nFormat=Delimited(|)\r\n"
        "Col1=F1 text\r\nCol2=F2 text\r\nCol3=F3 text\r\n"
        "[one.txt]\r\nColNameHeader=False\r\nCharacterSet=ANSI\r\nFormat=CSVDelimited\r\n"
        "Col1=F1 text\r\n"
        "[comma.txt]\r\nColNameHeader=False\r\nCharacterSet=ANSI\r\nFormat=Delimited(，)\r\n"
        "Col1=F1 text\r\nCol2=F2 text\r\n"));
    put("三列.txt", encode_for_writing("甲|乙|丙\r\n1|2\r\n1|2|3|4\r\n"));
    put("one.txt", "a|b\r\nc\r\n");
    put("comma.txt", encode_for_writing("甲，乙\r\n"));
    put("plain.csv", "x,y\r\n1,2\r\n");
    struct Case {
        std::string folder, table, expected;
    };
    // The folder given with a trailing '/', with none or with '\' must all lead to the same file.
    const Case cases[] = {
        {dir_ + "/", "三列.txt", "F1,F2,F3;甲|乙|丙;1|2|~;1|2|3"},
        {dir_, "三列.txt", "F1,F2,F3;甲|乙|丙;1|2|~;1|2|3"},
        {dir_ + "\\", "三列.txt", "F1,F2,F3;甲|乙|丙;1|2|~;1|2|3"},
        {dir_ + "/", "one.txt", "F1;a|b;c"},
        {dir_ + "/", "comma.txt", "F1,F2;甲|乙"},
        {dir_ + "/", "plain.csv", "x,y;1|2"},        // no section: header line, commas
        {dir_ + "/", "PLAIN.CSV", "x,y;1|2"},        // file names without letter case
    };
    for (const Case& c : cases) EXPECT_EQ(read(db(c.folder), c.table), c.expected) << c.table;
}

TEST_F(TextDriverTest, RefusesMissingAndBinaryFilesByName) {
    Status s;
    read(db(dir_), "none.csv", &s);
    EXPECT_EQ(s.code(), Status::Code::not_found);
    EXPECT_NE(s.message().find("none.csv"), std::string::npos);
    // Bytes that are not text must be refused as corrupt, with the file's name in the message.
    put("image.csv", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    read(db(dir_), "image.csv", &s);
    EXPECT_EQ(s.code(), Status::Code::corrupt);
    EXPECT_NE(s.message().find("image.csv: not a text file"), std::string::npos) << s.message();
}

TEST_F(TextDriverTest, WritesTargetsCommaDelimitedUnlessTheSectionSaysOtherwise) {
    // With no schema section, the output has a header line, quoted text, unquoted numbers and CR
    // LF, encoded the same way the import reads.
    MemoryTable rows({{"名", FieldType::Text}, {"n", FieldType::Double}},
                     {{Value::text("甲"), Value::real(1.5)}});
    ExternalDatabase target{"Text", {{"DATABASE", dir_ + "/"}}};
    ASSERT_TRUE(text_driver()->create_target(target, "out.csv", rows).is_ok());
    EXPECT_EQ(get("out.csv"), encode_for_writing("\"名\",\"n\"\r\n\"甲\",1.5\r\n"));

    MemoryTable again({{"名", FieldType::Text}, {"n", FieldType::Double}},
                      {{Value::text("甲"), Value::real(1.5)}});
    // A .txt target with no section is written exactly like the .csv one.
    ASSERT_TRUE(text_driver()->create_target(target, "out.txt", again).is_ok());
    EXPECT_EQ(get("out.txt"), get("out.csv"));

    // A section with ColNameHeader=False and Delimited(|) drops the header line and uses '|'
    // between cells.
    put("schema.ini", "[piped.txt]\r\nColNameHeader=False\r\nFormat=Delimited(|)\r\n");
    MemoryTable piped({{"a", FieldType::Text}, {"b", FieldType::Long}},
                      {{Value::text("x"), Value::integer(2)}});
    ASSERT_TRUE(text_driver()->create_target(target, "piped.txt", piped).is_ok());
    EXPECT_EQ(get("piped.txt"), "\"x\"|2\r\n");

    // An existing file is refused as already_exists, with the file's name in the message.
    MemoryTable more({{"a", FieldType::Text}}, {});
    Status s = text_driver()->create_target(target, "out.csv", more);
    EXPECT_EQ(s.code(), Status::Code::already_exists);
    EXPECT_NE(s.message().find("out.csv"), std::string::npos);
}

// The peak resident memory of this process (VmHWM) in kB.
long peak_rss_kb() {
    // This reads Linux /proc/self/status. atol skips the blanks after "VmHWM:" and stops at " kB",
    // and a missing line gives 0.
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Runs in a child process, whose peak memory starts at what it holds when forked: the growth
// measured is this read's alone, whatever earlier tests made the parent's peak. Exits 0 when the
// rows are right and the peak grew by less than 32 MB.
[[noreturn]] void read_big_file_and_exit(const ExternalDatabase& folder) {
    const long before = peak_rss_kb();
    std::unique_ptr<TableReader> reader;
    // Exit code 2 marks a source that would not open, apart from code 1 for wrong rows or too much
    // memory.
    if (!text_driver()->open_source(folder, "big.csv", reader).is_ok()) std::_Exit(2);
    Row row;
    bool has = true;
    long rows = 0;
    std::string last;
    while (reader->next(row, has).is_ok() && has) {
        ++rows;
        // Column 5 is the quoted note, so "note, 999999" also shows that the comma inside quotes
        // stayed in one field.
        last = row[5].as_text();
    }
    const long grown = peak_rss_kb() - before;
    std::fprintf(stderr, "rows %ld, last \"%s\", peak grew by %ld kB\n", rows, last.c_str(), grown);
    // before > 0 makes the test fail when the peak could not be read, instead of passing with a
    // growth of 0.
    const bool right = rows == 1000000 && last == "note, 999999" && before > 0;
    // the file is about 70 MB; reading it holds a few 1 MB buffers
    std::_Exit(right && grown < 32 * 1024 ? 0 : 1);
}

TEST_F(TextDriverTest, AMillionRowsStreamWithoutGrowingMemory) {
    {
        std::ofstream out(dir_ + "/big.csv", std::ios::binary);
        out << "id,name,amount,date,flag,note\r\n";
        std::string line;
        for (int i = 0; i < 1000000; ++i) {
            // For i = 3 the line is 3, then the text prefix with 3, then 0.750000, the date, True
            // and "note, 3". The name suffix cycles through 0 to 976.
            line = std::to_string(i) + ",名字" + std::to_string(i % 977) + "," +
                   std::to_string(i * 0.25) + ",2024-02-29,True,\"note, " + std::to_string(i) + "\"\r\n";
            out << line;
        }
    }
    // The read runs in a child process and must exit with 0 and print "peak grew by" on stderr.
    EXPECT_EXIT(read_big_file_and_exit(db(dir_)), ::testing::ExitedWithCode(0), "peak grew by");
}

}  // namespace
}  // namespace tabulon
