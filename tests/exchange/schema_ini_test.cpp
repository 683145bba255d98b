// schema.ini as the text import writes it and the Text driver reads it back: the section of each
// kind of import, a file shared with the user and with other runs (every other byte kept, names
// compared exactly, a lock against parallel runs, permissions, owner and link kept), and the
// settings kept for the run where the folder cannot hold them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/scratch_folder.h"
#include "common/failing_file_system.h"
#include "engine/drivers/text_driver.h"
#include "exchange/schema_ini.h"
#include "formats/encoding.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;

// schema.ini as write_schema_ini writes it: in the ANSI code page (GB18030).
std::string as_written(const std::string& text) { return encode_for_writing(text); }

class SchemaIniTest : public ::testing::Test {
protected:
    // A test makes the folder read-only; the scratch folder must be emptied all the same.
    void TearDown() override { chmod(dir_.c_str(), 0755); }
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ + name, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) {
        std::ifstream in(dir_ + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The imported table as the Text driver reads it: names, then rows ('|' fields, ';' rows).
    std::string import(const std::string& name) {
        std::unique_ptr<TableReader> reader;
        ExternalDatabase db{"Text", {{"FMT", "Delimited"}, {"DATABASE", dir_}}};
        Status s = text_driver()->open_source(db, name, reader);
        if (!s) return "error: " + s.message();
        std::string out;
        for (const auto& f : reader->fields()) out += (out.empty() ? "" : ",") + f.name;
        Row row;
        bool has = true;
        while (reader->next(row, has).is_ok() && has) {
            out += ";";
            for (size_t i = 0; i < row.size(); ++i)
                out += (i ? "|" : "") + (row[i].is_null() ? std::string("~") : row[i].as_text());
        }
        return out;
    }

    testing_support::ScratchFolder scratch_{"tabulon-schema"};
    const std::string dir_ = scratch_.path().string() + "/";
};

TEST_F(SchemaIniTest, WritesTheSectionForEachKindOfImport) {
    struct Case {
        const char* what;
        std::string name, count, extension, delimiter, section;
    };
    const Case cases[] = {
        {"three-column txt", "a.txt", "3", "txt", "|",
         "[a.txt]\r\nColNameHeader=False\r\nCharacterSet=ANSI\r\nFormat=Delimited(|)\r\n"
         "Col1=F1 text\r\nCol2=F2 text\r\nCol3=F3 text\r\n"},
        {"one-column txt with a delimiter typed", "b.txt", "1", "txt", "|",
         "[b.txt]\r\nColNameHeader=False\r\nCharacterSet=ANSI\r\nFormat=CSVDelimited\r\n"
         "Col1=F1 text\r\n"},
        {"csv with two columns", "c.csv", "2", "csv", "",
         "[c.csv]\r\nColNameHeader=False\r\nCharacterSet=ANSI\r\nFormat=CSVDelimited\r\n"
         "Col1=F1 text\r\nCol2=F2 text\r\n"},
        {"a count that is no number", "d.csv", "x", "csv", "",
         "[d.csv]\r\nColNameHeader=False\r\nCharacterSet=ANSI\r\nFormat=CSVDelimited\r\n"},
        {"Chinese name and delimiter", "名单.txt", "2", "txt", "，",
         "[名单.txt]\r\nColNameHeader=False\r\nCharacterSet=ANSI\r\nFormat=Delimited(，)\r\n"
         "Col1=F1 text\r\nCol2=F2 text\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir_ + "schema.ini");
        ASSERT_TRUE(write_schema_ini(c.name, c.count, dir_, c.extension, c.delimiter).status.is_ok());
        EXPECT_EQ(get("schema.ini"), as_written(c.section));
    }
    fs::remove(dir_ + "schema.ini");
    ASSERT_TRUE(write_schema_ini("e.xls", "2", dir_, "xls", "").status.is_ok());
    EXPECT_FALSE(fs::exists(dir_ + "schema.ini"));
}

// The file is the user's as much as ours: only the import's own section changes, and what it
// adds is in the file's encoding and line ends.
TEST_F(SchemaIniTest, EveryOtherByteOfTheFileIsKept) {
    const std::string a_txt = "[a.txt]\r\nColNameHeader=False\r\nCharacterSet=ANSI\r\nFormat=Delimited(|)\r\n"
                              "Col1=F1 text\r\nCol2=F2 text\r\n";
    struct Case {
        const char* what;
        std::string before, after;
    };
    const Case cases[] = {
        {"its own section replaced in place, a blank line after it kept, a different-case one kept",
         as_written("; kept comment\r\n[first.csv]\r\nColNameHeader=True  \r\nMaxScanRows=0\r\n\r\n"
                    "[a.txt]\r\nFormat=TabDelimited\r\nCol1=x Long\r\n\r\n[A.TXT]\r\nFormat=CSVDelimited\r\n"
                    "[last.txt]\r\nFormat=Delimited(;)\n"),
         as_written("; kept comment\r\n[first.csv]\r\nColNameHeader=True  \r\nMaxScanRows=0\r\n\r\n" + a_txt +
                    "\r\n[A.TXT]\r\nFormat=CSVDelimited\r\n[last.txt]\r\nFormat=Delimited(;)\n")},
        {"line ends of LF, and no line end at the end",
         as_written("[名单.csv]\nColNameHeader=True"),
         as_written("[名单.csv]\nColNameHeader=True\n[a.txt]\nColNameHeader=False\nCharacterSet=ANSI\n"
                    "Format=Delimited(|)\nCol1=F1 text\nCol2=F2 text\n")},
        {"UTF-8 with a byte order mark stays UTF-8",
         "\xEF\xBB\xBF[名单.csv]\r\nFormat=TabDelimited\r\n",
         "\xEF\xBB\xBF[名单.csv]\r\nFormat=TabDelimited\r\n" + a_txt},
        {"a new file", "", as_written(a_txt)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir_ + "schema.ini");
        if (!c.before.empty()) put("schema.ini", c.before);
        ASSERT_TRUE(write_schema_ini("a.txt", "2", dir_, "txt", "|").status.is_ok());
        EXPECT_EQ(get("schema.ini"), c.after);
    }
}

// Names are file names, and on this system ONE.csv and one.csv are two files: each keeps its
// own section. A section differing only in letter case, as a system that ignores case writes
// it, is still read for a file when no file bears that section's own name.
TEST_F(SchemaIniTest, NamesDifferingInLetterCaseAreTwoFiles) {
    put("one.csv", "a,b\r\n");
    put("ONE.csv", "a,b,c\r\n");
    ASSERT_TRUE(write_schema_ini("ONE.csv", "3", dir_, "csv", "").status.is_ok());
    ASSERT_TRUE(write_schema_ini("one.csv", "2", dir_, "csv", "").status.is_ok());
    EXPECT_EQ(import("ONE.csv"), "F1,F2,F3;a|b|c");
    EXPECT_EQ(import("one.csv"), "F1,F2;a|b");

    put("schema.ini", "[DATA.CSV]\r\nColNameHeader=False\r\n[Other.csv]\r\nColNameHeader=False\r\n");
    put("data.csv", "x,y\r\n");
    put("other.csv", "x,y\r\n");
    put("Other.csv", "p,q\r\n");
    EXPECT_EQ(import("data.csv"), "F1,F2;x|y") << "no DATA.CSV here: the section is data.csv's";
    EXPECT_EQ(import("other.csv"), "x,y") << "the section belongs to Other.csv";
}

// A name holding a line break would write a header over two lines, and the next lines would
// then read as another section's. Its settings are kept for the run instead; the file is not
// touched and the import still reads the source as its section says.
TEST_F(SchemaIniTest, ANameNoHeaderCanHoldIsKeptForTheRun) {
    const std::string before = as_written("[b.csv]\r\nColNameHeader=True\r\n");
    put("schema.ini", before);
    put("b.csv", "名,值\r\n1,2\r\n");
    const std::string names[] = {"a\nb.csv", "a\r.csv", "\xB0\xA1.csv"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        put(name, "h1,h2\r\n1,2\r\n");
        const SchemaIniResult r = write_schema_ini(name, "2", dir_, "csv", "");
        EXPECT_FALSE(r.status.is_ok());
        EXPECT_TRUE(r.kept_for_run);
        EXPECT_EQ(r.status.message().find('\n'), std::string::npos) << "one line: " << r.status.message();
        EXPECT_EQ(get("schema.ini"), before);
        EXPECT_EQ(import(name), "F1,F2;h1|h2;1|2");
    }
    EXPECT_EQ(import("b.csv"), "名,值;1|2") << "the other file's header row";
}

// Runs started together in one folder each put their own section; none may write back a file
// read before another's write, losing that section.
TEST_F(SchemaIniTest, ParallelImportsInOneFolderKeepEverySection) {
    constexpr int kWriters = 8, kRounds = 12;
    std::vector<std::thread> writers;
    std::vector<int> failures(kWriters, 0);
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int round = 0; round < kRounds; ++round)
                failures[w] += !write_schema_ini("f" + std::to_string(w) + ".csv", std::to_string(1 + round % 3),
                                                 dir_, "csv", "").status.is_ok();
        });
    for (std::thread& t : writers) t.join();
    EXPECT_EQ(failures, std::vector<int>(kWriters, 0));
    const std::string ini = get("schema.ini");
    for (int w = 0; w < kWriters; ++w) {
        const std::string header = "[f" + std::to_string(w) + ".csv]\r\n";
        const size_t at = ini.find(header);
        ASSERT_NE(at, std::string::npos) << "lost: " << header << ini;
        EXPECT_EQ(ini.find(header, at + 1), std::string::npos) << "twice: " << header;
        // The last round wrote three columns.
        EXPECT_NE(ini.find("Format=CSVDelimited\r\nCol1=F1 text\r\nCol2=F2 text\r\nCol3=F3 text\r\n", at),
                  std::string::npos);
    }
}

// The schema.ini a user keeps private stays private, keeps its owner where this process may give
// it one, and one that is a link stays a link: the file it leads to is the one changed.
TEST_F(SchemaIniTest, AReplacedSchemaIniKeepsPermissionsOwnerAndLink) {
    put("schema.ini", "[x.csv]\r\n");
    ASSERT_EQ(chmod((dir_ + "schema.ini").c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root) ASSERT_EQ(chown((dir_ + "schema.ini").c_str(), 4321, 8765), 0);
    ASSERT_TRUE(write_schema_ini("a.csv", "1", dir_, "csv", "").status.is_ok());
    struct stat info {};
    ASSERT_EQ(stat((dir_ + "schema.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, 4321u);
        EXPECT_EQ(info.st_gid, 8765u);
    }
    EXPECT_NE(get("schema.ini").find("[a.csv]"), std::string::npos);

    fs::create_directories(dir_ + "shared");
    put("shared/real.ini", "[y.csv]\r\n");
    fs::remove(dir_ + "schema.ini");
    fs::create_symlink("shared/real.ini", dir_ + "schema.ini");
    ASSERT_TRUE(write_schema_ini("a.csv", "1", dir_, "csv", "").status.is_ok());
    ASSERT_TRUE(fs::is_symlink(dir_ + "schema.ini"));
    EXPECT_EQ(fs::read_symlink(dir_ + "schema.ini"), "shared/real.ini");
    EXPECT_EQ(get("shared/real.ini"), as_written("[y.csv]\r\n[a.csv]\r\nColNameHeader=False\r\n"
                                                 "CharacterSet=ANSI\r\nFormat=CSVDelimited\r\nCol1=F1 text\r\n"));
}

// A source folder the user may not write to: the section is kept for the run and the source
// reads as it says; a schema.ini that already says the same is not written at all.
TEST_F(SchemaIniTest, AReadOnlyFolderKeepsTheSectionForTheRun) {
    put("t.txt", "1|2|3\r\n");
    put("schema.ini", "[t.txt]\r\nColNameHeader=True\r\n");
    {
        testing_support::FailingFileSystem failing;
        failing.read_only_folder(dir_);
        const ScopedFileSystem scope(failing);
        const SchemaIniResult r = write_schema_ini("t.txt", "3", dir_, "txt", "|");
        EXPECT_EQ(r.status.code(), Status::Code::io_error);
        EXPECT_NE(r.status.message().find("Permission denied"), std::string::npos) << r.status.message();
        EXPECT_TRUE(r.kept_for_run);
        EXPECT_TRUE(r.read_as_written());
        EXPECT_EQ(import("t.txt"), "F1,F2,F3;1|2|3");
    }
    EXPECT_EQ(get("schema.ini"), "[t.txt]\r\nColNameHeader=True\r\n");

    // Once written, the file holds the settings, and it is not written again while it says the
    // same (the folder may have become read-only since).
    ASSERT_TRUE(write_schema_ini("t.txt", "3", dir_, "txt", "|").status.is_ok());
    const std::string written = get("schema.ini");
    testing_support::FailingFileSystem failing;
    failing.read_only_folder(dir_);
    const ScopedFileSystem scope(failing);
    EXPECT_TRUE(write_schema_ini("t.txt", "3", dir_, "txt", "|").status.is_ok());
    EXPECT_EQ(failing.injected(), 0);
    EXPECT_EQ(get("schema.ini"), written);
    EXPECT_EQ(import("t.txt"), "F1,F2,F3;1|2|3");
}

// A text table has as many columns as its section declares: no cap at 255. A count beyond what
// any table may hold is refused, not cut.
TEST_F(SchemaIniTest, EveryDeclaredColumnIsRead) {
    std::string line;
    for (int i = 1; i <= 300; ++i) line += (i > 1 ? "," : "") + std::to_string(i);
    put("wide.csv", line + "\r\n");
    ASSERT_TRUE(write_schema_ini("wide.csv", "300", dir_, "csv", "").status.is_ok());
    std::unique_ptr<TableReader> reader;
    ExternalDatabase db{"Text", {{"FMT", "Delimited"}, {"DATABASE", dir_}}};
    ASSERT_TRUE(text_driver()->open_source(db, "wide.csv", reader).is_ok());
    ASSERT_EQ(reader->fields().size(), 300u);
    EXPECT_EQ(reader->fields().back().name, "F300");
    Row row;
    bool has = false;
    ASSERT_TRUE(reader->next(row, has).is_ok());
    ASSERT_TRUE(has);
    EXPECT_EQ(row.back().as_text(), "300");

    const std::string before = get("schema.ini");
    for (const char* count : {"32768", "99999999999999999999"}) {
        const SchemaIniResult r = write_schema_ini("wide.csv", count, dir_, "csv", "");
        EXPECT_EQ(r.status.code(), Status::Code::invalid_argument) << count;
        EXPECT_FALSE(r.kept_for_run);
    }
    EXPECT_EQ(get("schema.ini"), before);
}

// A schema.ini in the ANSI code page, as Windows programs write it, keeps its sections when the
// import's own section is added, and the section written for a name whose GB18030 bytes are
// valid UTF-8 is found again on the next write rather than added twice.
TEST_F(SchemaIniTest, SectionsKeepTheirNamesAcrossWrites) {
    put("schema.ini", encode_for_writing("[名单.txt]\r\nFormat=TabDelimited\r\n"));
    ASSERT_TRUE(write_schema_ini("一.csv", "1", dir_, "csv", "").status.is_ok());
    ASSERT_TRUE(write_schema_ini("一.csv", "2", dir_, "csv", "").status.is_ok());
    EXPECT_EQ(get("schema.ini"),
              as_written("[名单.txt]\r\nFormat=TabDelimited\r\n"
                         "[一.csv]\r\nColNameHeader=False\r\nCharacterSet=ANSI\r\nFormat=CSVDelimited\r\n"
                         "Col1=F1 text\r\nCol2=F2 text\r\n"));
}

TEST_F(SchemaIniTest, AnUnwritableFolderIsReported) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    chmod(dir_.c_str(), 0555);
    const SchemaIniResult r = write_schema_ini("a.csv", "1", dir_, "csv", "");
    EXPECT_FALSE(r.status.is_ok());
    EXPECT_NE(r.status.message().find("schema.ini"), std::string::npos);
    EXPECT_TRUE(r.kept_for_run);
}

TEST_F(SchemaIniTest, AReadOnlySchemaIniIsReportedAndKept) {
    put("schema.ini", "[x.csv]\r\n");
    chmod((dir_ + "schema.ini").c_str(), 0444);
    const SchemaIniResult r = write_schema_ini("a.csv", "1", dir_, "csv", "");
    EXPECT_EQ(r.status.code(), Status::Code::io_error);
    EXPECT_NE(r.status.message().find("schema.ini"), std::string::npos);
    EXPECT_TRUE(r.kept_for_run);
    EXPECT_EQ(get("schema.ini"), "[x.csv]\r\n");
}

TEST_F(SchemaIniTest, ASectionForANameWithBracketsIsFoundAgain) {
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(write_schema_ini("x]y.txt", "2", dir_, "txt", ";").status.is_ok());
        ASSERT_TRUE(write_schema_ini("[z].csv", "1", dir_, "csv", "").status.is_ok());
    }
    const std::string ini = get("schema.ini");
    EXPECT_EQ(ini, encode_for_writing(
        "[x]y.txt]\r\nColNameHeader=False\r\nCharacterSet=ANSI\r\nFormat=Delimited(;)\r\n"
        "Col1=F1 text\r\nCol2=F2 text\r\n"
        "[[z].csv]\r\nColNameHeader=False\r\nCharacterSet=ANSI\r\nFormat=CSVDelimited\r\n"
        "Col1=F1 text\r\n")) << "one section each, however often the file is imported";
}

TEST_F(SchemaIniTest, ADelimiterThatCannotBeReadBackIsRefused) {
    put("schema.ini", "[x.csv]\r\n");
    for (const std::string& delimiter : {std::string(), std::string("\r\n"), std::string("a\nb"),
                                        std::string("\r")}) {
        SCOPED_TRACE(delimiter);
        const SchemaIniResult r = write_schema_ini("a.txt", "2", dir_, "txt", delimiter);
        EXPECT_EQ(r.status.code(), Status::Code::invalid_argument);
        EXPECT_NE(r.status.message().find("delimiter"), std::string::npos) << r.status.message();
        EXPECT_FALSE(r.kept_for_run);
        EXPECT_EQ(get("schema.ini"), "[x.csv]\r\n");
    }
    EXPECT_TRUE(write_schema_ini("one.txt", "1", dir_, "txt", "").status.is_ok())
        << "a one-column file needs no delimiter";
}

// The text import's section, read back by the Text driver.
TEST_F(SchemaIniTest, TheTextDriverImportsAsTheSectionSays) {
    struct Case {
        const char* what;
        std::string name, bytes, count, delimiter, table;
    };
    const Case cases[] = {
        {"one-column txt with a delimiter typed", "one.txt", "a|b\r\nc\r\n", "1", "|",
         "F1;a|b;c"},
        {"three columns split by |", "three.txt", encode_for_writing("甲|乙|丙\r\n1|2|3\r\n"), "3",
         "|", "F1,F2,F3;甲|乙|丙;1|2|3"},
        {"csv header line read as data", "head.csv", encode_for_writing("姓名,电话\r\n张三,123\r\n"),
         "2", "", "F1,F2;姓名|电话;张三|123"},
        {"Chinese comma", "cn.txt", encode_for_writing("甲，乙\r\n"), "2", "，", "F1,F2;甲|乙"},
        // The GB18030 bytes of this name (D2 BB) are valid UTF-8 as well.
        {"a name that reads as UTF-8 in GB18030", "一.csv", "k1,甲\r\n", "2", "", "F1,F2;k1|甲"},
        {"a bracket in the file name", "x]y.txt", "1|2\r\n", "2", "|", "F1,F2;1|2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.name, c.bytes);
        const std::string ext = c.name.substr(c.name.rfind('.') + 1);
        ASSERT_TRUE(write_schema_ini(c.name, c.count, dir_, ext, c.delimiter).status.is_ok());
        EXPECT_EQ(import(c.name), c.table);
    }
}

}  // namespace
}  // namespace tabulon
