/*
 * These tests drive the dBASE driver through the driver interface: find_driver picks it by kind,
 * create_target writes a table into a folder and open_source reads it back row by row. The fixture
 * gives each test a scratch folder, a helper that builds the DATABASE clause for a folder, and a
 * sorted listing of the folder's files so that created files can be compared exactly. The shared
 * kFields and rows() cover text, long, memo, currency, date and yes/no columns, with one filled
 * row and one mostly null row.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/scratch_folder.h"
#include "engine/driver.h"
#include "engine/drivers/dbase_driver.h"
#include "formats/encoding.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;

class DbaseDriverTest : public ::testing::Test {
protected:
    ExternalDatabase db(const std::string& kind, const std::string& folder) {
        return ExternalDatabase{kind, {{"DATABASE", folder}}};
    }
    // Sorting makes the listing independent of the order the directory iterator returns.
    std::vector<std::string> files() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    testing_support::ScratchFolder scratch_{"tabulon-dbfdrv"};
    // dir_ is declared after scratch_ because members are initialized in declaration order, so the
    // scratch folder exists before its path is read.
    const std::string dir_ = scratch_.path().string();
};

const std::vector<Field> kFields = {
    {"姓名", FieldType::Text}, {"年龄", FieldType::Long}, {"备注", FieldType::Memo},
    {"金额", FieldType::Currency}, {"日期", FieldType::DateTime}, {"是否", FieldType::YesNo}};

// The first row fills every column; the second is null everywhere except the yes/no column, which
// holds 0.
std::vector<Row> rows() {
    return {{Value::text("张三"), Value::integer(42), Value::text("很长的备注"),
             Value::real(12.34), Value::real(45351), Value::integer(-1)},
            {Value::null(), Value::null(), Value::null(), Value::null(), Value::null(),
             Value::integer(0)}};
}

TEST_F(DbaseDriverTest, ServesDbaseKindsInAnyLetterCase) {
    for (const char* kind : {"dBASE III", "DBASE III", "Dbase III", "dbase iv", "dBASE 5.0"})
        EXPECT_EQ(find_driver(kind), dbase_driver()) << kind;
    EXPECT_FALSE(dbase_driver()->serves("Text"));
    // Kinds match in any letter case, but the kind must carry its version: a bare "dBASE" is not
    // served.
    EXPECT_FALSE(dbase_driver()->serves("dBASE"));
}

TEST_F(DbaseDriverTest, WritesAndReadsBackThroughEveryFolderSpelling) {
    MemoryTable table(kFields, rows());
    ASSERT_TRUE(dbase_driver()->create_target(db("DBASE III", dir_), "结果.dbf", table).is_ok());
    // Writing 结果.dbf produces exactly the table file and its .dbt memo file.
    EXPECT_EQ(files(), (std::vector<std::string>{"结果.dbf", "结果.dbt"}));
    // The folder is tried bare, with a trailing slash and with a trailing backslash, and the table
    // name with .dbf, .DBF or no extension; all nine spellings must read back the same fields and
    // rows.
    for (const std::string& folder : {dir_, dir_ + "/", dir_ + "\\"})
        for (const std::string name : {"结果.dbf", "结果.DBF", "结果"}) {
            SCOPED_TRACE(folder + " " + name);
            std::unique_ptr<TableReader> reader;
            Status s = dbase_driver()->open_source(db("Dbase III", folder), name, reader);
            ASSERT_TRUE(s.is_ok()) << s.to_string();
            ASSERT_EQ(reader->fields().size(), kFields.size());
            for (size_t i = 0; i < kFields.size(); ++i)
                EXPECT_EQ(reader->fields()[i].name, kFields[i].name);
            EXPECT_EQ(reader->fields()[3].type, FieldType::Double);   // N(5,2)
            Row row;
            bool has = false;
            ASSERT_TRUE(reader->next(row, has).is_ok());
            ASSERT_TRUE(has);
            EXPECT_EQ(row, rows()[0]);
            ASSERT_TRUE(reader->next(row, has).is_ok());
            EXPECT_EQ(row, rows()[1]);
            // The end of the table is a successful next with has set to false, not an error.
            ASSERT_TRUE(reader->next(row, has).is_ok());
            EXPECT_FALSE(has);
        }
}

TEST_F(DbaseDriverTest, ReadsAMemoFileWhoseExtensionIsUpperCase) {
    MemoryTable table(kFields, rows());
    ASSERT_TRUE(dbase_driver()->create_target(db("dBASE III", dir_), "people.dbf", table).is_ok());
    // The memo file is still found after only its extension is switched to upper case; row[2] is
    // the memo column.
    fs::rename(dir_ + "/people.dbt", dir_ + "/PEOPLE.DBT");
    std::unique_ptr<TableReader> reader;
    ASSERT_TRUE(dbase_driver()->open_source(db("dBASE III", dir_), "people.dbf", reader).is_ok());
    Row row;
    bool has = false;
    ASSERT_TRUE(reader->next(row, has).is_ok());
    EXPECT_EQ(row[2].as_text(), "很长的备注");
}

// An existing target gives already_exists and leaves the folder untouched. A missing source gives
// not_found, and a file that is not a dBASE table gives corrupt; both messages name the file.
TEST_F(DbaseDriverTest, RefusesExistingTargetsAndMissingSources) {
    std::ofstream(dir_ + "/old.dbf") << "keep";
    MemoryTable table(kFields, rows());
    Status s = dbase_driver()->create_target(db("dBASE III", dir_), "old.dbf", table);
    EXPECT_EQ(s.code(), Status::Code::already_exists);
    EXPECT_EQ(files(), std::vector<std::string>{"old.dbf"});
    std::unique_ptr<TableReader> reader;
    s = dbase_driver()->open_source(db("dBASE III", dir_), "none.dbf", reader);
    EXPECT_EQ(s.code(), Status::Code::not_found);
    EXPECT_NE(s.message().find("none.dbf"), std::string::npos);
    s = dbase_driver()->open_source(db("dBASE III", dir_), "old.dbf", reader);
    EXPECT_EQ(s.code(), Status::Code::corrupt);
    EXPECT_NE(s.message().find("old.dbf"), std::string::npos);
}

}  // namespace
}  // namespace tabulon
