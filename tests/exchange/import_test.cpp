// Importing into the work database: the engine's reason on failure, the database as it was,
// the source untouched, and the listings the pages fill their boxes from.
#include <gtest/gtest.h>

#include "engine/connection.h"
#include "exchange/import_table.h"
#include "exchange/source_listing.h"
#include "exchange/statement_names.h"
#include "exchange/support/work_folder.h"
#include "exchange/table_columns.h"
#include "workdb/blank_images.h"
#include "workdb/work_files.h"

namespace tabulon::exchange {
namespace {

using workdb::EngineKind;

// The fixture's path, get, put and root_ come from WorkFolderTest and place every file in the
// test's work folder.
class Import : public exchange_testing::WorkFolderTest {
protected:
    // A workbook or Access file written by the engine's drivers from a scratch database.
    void make_source(const std::vector<std::string>& clauses) {
        const std::string scratch = path("scratch.db");
        ASSERT_TRUE(engine::create_work_database(scratch).is_ok());
        engine::Connection c;
        ASSERT_TRUE(c.open_path(scratch).is_ok());
        ASSERT_TRUE(c.execute("create table t (姓名 varchar(10), 电话 varchar(10))").is_ok());
        ASSERT_TRUE(c.execute("insert into t values ('张三', '123'), ('李四', null)").is_ok());
        // Each clause is the target of a SELECT INTO, so every clause receives the same two
        // columns and two rows of t, with the second phone value null.
        for (const std::string& clause : clauses)
            ASSERT_TRUE(c.execute("SELECT * INTO " + clause + " FROM t").is_ok()) << clause;
    }
};

TEST_F(Import, HeaderChoiceFailureReasonsAndTheDatabaseKept) {
    // The name holds a space, brackets and an apostrophe. It passes through inside_brackets
    // because it sits inside the bracketed connect string of the clause.
    const std::string xls = path("客户 [1]'.xls");
    make_source({"[Excel 8.0;DATABASE=" + inside_brackets(xls) + "].[数据 $1]"});
    const std::string before = get(xls);
    // Without the header choice the first row is read as data and the columns are F1 and F2. With
    // it, the first row's values become the names.
    ASSERT_TRUE(import_table("表一", "xls", xls, "数据 $1", false, nullptr).is_ok());
    EXPECT_EQ(list_columns(EngineKind::jet, "表一"), (std::vector<std::string>{"F1", "F2"}));
    ASSERT_TRUE(import_table("表二", "xls", xls, "数据 $1", true, nullptr).is_ok());
    EXPECT_EQ(list_columns(EngineKind::jet, "表二"), (std::vector<std::string>{"姓名", "电话"}));
    // Compacted and closed: no lock file stays.
    EXPECT_FALSE(std::filesystem::exists(root_ / "run" / "结果表.ldb"));

    // Importing into a name that already exists fails. The message names the table, and the
    // existing table keeps its columns.
    const Status again = import_table("表一", "xls", xls, "数据 $1", true, nullptr);
    EXPECT_FALSE(again.is_ok());
    EXPECT_NE(again.message().find("表一"), std::string::npos) << again.to_string();
    EXPECT_EQ(list_columns(EngineKind::jet, "表一"), (std::vector<std::string>{"F1", "F2"}));
    // A sheet that isn't there fails with its name in the message, and no table 表三 is left behind.
    const Status no_sheet = import_table("表三", "xls", xls, "无此表", false, nullptr);
    EXPECT_FALSE(no_sheet.is_ok());
    EXPECT_NE(no_sheet.message().find("无此表"), std::string::npos) << no_sheet.to_string();
    EXPECT_TRUE(list_columns(EngineKind::jet, "表三").empty());
    EXPECT_EQ(get(xls), before);

    std::vector<Field> fields;
    // These imports went to the Jet work database, so the ACE one reports not_found and lists no
    // columns.
    EXPECT_EQ(table_fields(EngineKind::ace, "表一", fields).code(), Status::Code::not_found);
    EXPECT_TRUE(list_columns(EngineKind::ace, "表一").empty());
}

TEST_F(Import, ListingSheetsAndTables) {
    const std::string xlsx = path("b.xlsx");
    const std::string mdb = path("c;d.mdb");
    // Blank images are written first, so the writers add to existing files. The blank workbook's
    // own sheet 结果见表二 then shows up in the listing.
    put(mdb, workdb::blank_image(workdb::BlankImage::jet_database));
    put(xlsx, workdb::blank_image(workdb::BlankImage::workbook));
    // (The Access writer makes one table per new database.)
    make_source({"[Excel 12.0;DATABASE=" + xlsx + "].[数据 $1]", "[;DATABASE=" + mdb + "].[订单 2]"});
    std::vector<std::string> names;
    ASSERT_TRUE(list_excel_sheets(xlsx, names).is_ok());
    EXPECT_EQ(names, (std::vector<std::string>{"结果见表二", "数据 $1"}));
    ASSERT_TRUE(list_access_tables(mdb, names).is_ok());
    EXPECT_EQ(names, (std::vector<std::string>{"订单 2"}));
    ASSERT_TRUE(import_table("表一", "mdb", mdb, "订单 2", false, nullptr).is_ok());
    // A second import into 表一 succeeds here, and its columns are listed from the ACE work
    // database.
    ASSERT_TRUE(import_table("表一", "xlsx", xlsx, "数据 $1", true, nullptr).is_ok());
    EXPECT_EQ(list_columns(EngineKind::ace, "表一"), (std::vector<std::string>{"姓名", "电话"}));

    put(path("damaged.xls"), "not a workbook");
    EXPECT_FALSE(list_excel_sheets(path("damaged.xls"), names).is_ok());
    // names still held the Access listing, so a failed listing empties its output.
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(list_access_tables(path("a.doc"), names).is_ok());
}

TEST_F(Import, TextFilesThroughTheirSchemaSection) {
    // The name holds a bracket, a semicolon, a space and a character outside the Basic
    // Multilingual Plane.
    const std::string txt = path("a]b; 😀.txt");
    put(txt, "1|x|甲\r\n2||乙\r\n");
    const std::string before = get(txt);
    // With three columns and no delimiter, the import stops before schema.ini is written. An empty
    // path stops with no_file.
    TextImportResult stopped = import_text_table("表一", "3", txt, "", nullptr);
    EXPECT_EQ(stopped.stopped, TextImportResult::Stop::no_delimiter);
    EXPECT_FALSE(std::filesystem::exists(path("schema.ini")));
    EXPECT_EQ(import_text_table("表一", "3", "", "|", nullptr).stopped, TextImportResult::Stop::no_file);

    std::vector<std::pair<std::string, int64_t>> reports;
    // The callback records each step and row count. The file has two lines, so the last report
    // counts 2.
    TextImportResult r = import_text_table(
        "表一", "3", txt, "|", [&](std::string_view step, int64_t rows) { reports.emplace_back(step, rows); });
    ASSERT_TRUE(r.import.is_ok()) << r.import.to_string();
    EXPECT_TRUE(r.schema_ini.is_ok());
    // The second line's empty middle field still yields three columns, as the count "3" declares.
    EXPECT_EQ(list_columns(EngineKind::jet, "表一"), (std::vector<std::string>{"F1", "F2", "F3"}));
    EXPECT_EQ(get(txt), before);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().first, "读入表一");
    EXPECT_EQ(reports.back().second, 2);
}

}  // namespace
}  // namespace tabulon::exchange
