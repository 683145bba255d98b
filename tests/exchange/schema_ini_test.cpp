#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/scratch_folder.h"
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
        ASSERT_TRUE(write_schema_ini(c.name, c.count, dir_, c.extension, c.delimiter).is_ok());
        EXPECT_EQ(get("schema.ini"), as_written(c.section));
    }
    fs::remove(dir_ + "schema.ini");
    ASSERT_TRUE(write_schema_ini("e.xls", "2", dir_, "xls", "").is_ok());
    EXPECT_FALSE(fs::exists(dir_ + "schema.ini"));
}

TEST_F(SchemaIniTest, ReplacesItsOwnSectionAndKeepsTheOthersInOrder) {
    put("schema.ini", encode_for_writing(
        "; kept comment\r\n[first.csv]\r\nColNameHeader=True\r\nMaxScanRows=0\r\n\r\n"
        "[A.TXT]\r\nFormat=TabDelimited\r\nCol1=x Long\r\n[last.txt]\r\nFormat=Delimited(;)\n"));
    ASSERT_TRUE(write_schema_ini("a.txt", "2", dir_, "txt", "|").is_ok());
    EXPECT_EQ(get("schema.ini"), as_written(
        "; kept comment\r\n[first.csv]\r\nColNameHeader=True\r\nMaxScanRows=0\r\n\r\n"
        "[a.txt]\r\nColNameHeader=False\r\nCharacterSet=ANSI\r\nFormat=Delimited(|)\r\n"
        "Col1=F1 text\r\nCol2=F2 text\r\n[last.txt]\r\nFormat=Delimited(;)\r\n"));
    ASSERT_TRUE(write_schema_ini("new.csv", "1", dir_, "csv", "").is_ok());
    EXPECT_NE(get("schema.ini").find("[last.txt]\r\nFormat=Delimited(;)\r\n[new.csv]\r\n"),
              std::string::npos);
}

// A schema.ini in the ANSI code page, as Windows programs write it, keeps its sections when the
// import's own section is added, and the section written for a name whose GB18030 bytes are
// valid UTF-8 is found again on the next write rather than added twice.
TEST_F(SchemaIniTest, SectionsKeepTheirNamesAcrossWrites) {
    put("schema.ini", encode_for_writing("[名单.txt]\r\nFormat=TabDelimited\r\n"));
    ASSERT_TRUE(write_schema_ini("一.csv", "1", dir_, "csv", "").is_ok());
    ASSERT_TRUE(write_schema_ini("一.csv", "2", dir_, "csv", "").is_ok());
    EXPECT_EQ(get("schema.ini"),
              as_written("[名单.txt]\r\nFormat=TabDelimited\r\n"
                         "[一.csv]\r\nColNameHeader=False\r\nCharacterSet=ANSI\r\nFormat=CSVDelimited\r\n"
                         "Col1=F1 text\r\nCol2=F2 text\r\n"));
}

TEST_F(SchemaIniTest, AnUnwritableFolderOrFileIsReported) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    chmod(dir_.c_str(), 0555);
    Status s = write_schema_ini("a.csv", "1", dir_, "csv", "");
    EXPECT_FALSE(s.is_ok());
    EXPECT_NE(s.message().find("schema.ini"), std::string::npos);
}

TEST_F(SchemaIniTest, AReadOnlySchemaIniIsReportedAndKept) {
    put("schema.ini", "[x.csv]\r\n");
    chmod((dir_ + "schema.ini").c_str(), 0444);
    Status s = write_schema_ini("a.csv", "1", dir_, "csv", "");
    EXPECT_EQ(s.code(), Status::Code::io_error);
    EXPECT_NE(s.message().find("schema.ini"), std::string::npos);
    EXPECT_EQ(get("schema.ini"), "[x.csv]\r\n");
}

TEST_F(SchemaIniTest, ASectionForANameWithBracketsIsFoundAgain) {
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(write_schema_ini("x]y.txt", "2", dir_, "txt", ";").is_ok());
        ASSERT_TRUE(write_schema_ini("[z].csv", "1", dir_, "csv", "").is_ok());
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
        const Status s = write_schema_ini("a.txt", "2", dir_, "txt", delimiter);
        EXPECT_EQ(s.code(), Status::Code::invalid_argument);
        EXPECT_NE(s.message().find("delimiter"), std::string::npos) << s.message();
        EXPECT_EQ(get("schema.ini"), "[x.csv]\r\n");
    }
    EXPECT_TRUE(write_schema_ini("one.txt", "1", dir_, "txt", "").is_ok())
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
        ASSERT_TRUE(write_schema_ini(c.name, c.count, dir_, ext, c.delimiter).is_ok());
        EXPECT_EQ(import(c.name), c.table);
    }
}

}  // namespace
}  // namespace tabulon
