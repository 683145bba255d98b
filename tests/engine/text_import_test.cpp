// A text file imported by SELECT INTO: its rows are parsed on a second thread while the
// statement stores them, and what the statement leaves must not show it.
#include <gtest/gtest.h>

#include <fstream>

#include "common/scratch_folder.h"
#include "engine/connection.h"

namespace tabulon::engine {
namespace {

using testing_support::ScratchFolder;

class TextImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(create_work_database(folder_ / "work.mdb").is_ok());
        ASSERT_TRUE(connection_.open_path(folder_ / "work.mdb").is_ok());
    }

    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    Status import(const std::string& file) {
        return connection_.execute("SELECT * INTO t FROM [Text;FMT=Delimited;DATABASE=" +
                                   folder_.path().string() + "/].[" + file + "]");
    }
    std::vector<std::string> tables() {
        std::vector<std::string> names;
        EXPECT_TRUE(connection_.list_tables(names).is_ok());
        return names;
    }

    ScratchFolder folder_{"tabulon-textimport"};
    Connection connection_;
};

// Enough rows for many batches of the reading thread, all stored in file order.
TEST_F(TextImportTest, EveryRowArrivesInFileOrder) {
    std::string csv;
    const int rows = 25000;
    for (int i = 0; i < rows; ++i) csv += std::to_string(i) + ",\"r" + std::to_string(i) + "\"\r\n";
    put("rows.csv", csv);
    put("schema.ini", "[rows.csv]\r\nColNameHeader=False\r\nFormat=CSVDelimited\r\nCol1=n long\r\nCol2=s text\r\n");
    ASSERT_TRUE(import("rows.csv").is_ok());
    std::unique_ptr<TableReader> reader;
    ASSERT_TRUE(connection_.open_query("SELECT n, s FROM t", reader).is_ok());
    Row row;
    bool has = false;
    int i = 0;
    while (reader->next(row, has).is_ok() && has) {
        ASSERT_EQ(row[0], Value::integer(i)) << "row " << i;
        ASSERT_EQ(row[1], Value::text("r" + std::to_string(i)));
        ++i;
    }
    EXPECT_EQ(i, rows);
}

// Rows are stored many to a statement: counts around a batch, and a table as wide as a text
// file may be, all arrive whole and in order.
TEST_F(TextImportTest, RowCountsAroundAnInsertBatchAllArrive) {
    struct Case {
        int rows;
        int columns;
    };
    const Case cases[] = {{0, 2}, {1, 2}, {63, 2}, {64, 2}, {65, 2}, {129, 2}, {130, 255}};
    for (const Case& c : cases) {
        const std::string name = "rows" + std::to_string(c.rows) + "x" + std::to_string(c.columns);
        std::string csv;
        for (int i = 0; i < c.rows; ++i) {
            csv += std::to_string(i);
            for (int k = 1; k < c.columns; ++k) csv += ",v" + std::to_string(i * 1000 + k);
            csv += "\r\n";
        }
        if (c.rows == 0) csv = "\r\n";
        put(name + ".csv", csv);
        std::string ini = "[" + name + ".csv]\r\nColNameHeader=False\r\nFormat=CSVDelimited\r\nCol1=n long\r\n";
        for (int k = 1; k < c.columns; ++k)
            ini += "Col" + std::to_string(k + 1) + "=c" + std::to_string(k) + " text\r\n";
        put("schema.ini", ini);
        ASSERT_TRUE(connection_.execute("SELECT * INTO " + name + " FROM [Text;FMT=Delimited;DATABASE=" +
                                        folder_.path().string() + "/].[" + name + ".csv]")
                        .is_ok())
            << name;
        std::unique_ptr<TableReader> reader;
        ASSERT_TRUE(connection_.open_query("SELECT * FROM " + name, reader).is_ok()) << name;
        Row row;
        bool has = false;
        int i = 0;
        while (reader->next(row, has).is_ok() && has) {
            ASSERT_EQ(row.size(), size_t(c.columns)) << name;
            ASSERT_EQ(row[0], Value::integer(i)) << name << " row " << i;
            ASSERT_EQ(row[size_t(c.columns) - 1],
                      c.columns == 1 ? Value::integer(i)
                                     : Value::text("v" + std::to_string(i * 1000 + c.columns - 1)))
                << name << " row " << i;
            ++i;
        }
        EXPECT_EQ(i, c.rows) << name;
    }
}

// An error found while rows are being stored (a number no Double holds, seen only when its row
// is converted) ends the statement with the reader's message, and the statement leaves no table,
// neither the one it was filling nor its own working copy; the connection goes on working.
TEST_F(TextImportTest, AReadErrorMidFileLeavesNoTable) {
    std::string schema;
    for (int bad_record : {1, 1024, 1025, 20000}) {
        SCOPED_TRACE(bad_record);
        const std::string file = "bad" + std::to_string(bad_record) + ".csv";
        std::string csv;
        for (int i = 1; i <= 30000; ++i) csv += std::to_string(i) + "," + (i == bad_record ? "1e999" : "2.5") + "\n";
        put(file, csv);
        schema += "[" + file + "]\r\nColNameHeader=False\r\nFormat=CSVDelimited\r\nCol1=n long\r\nCol2=d double\r\n";
        put("schema.ini", schema);
        const Status st = import(file);
        ASSERT_FALSE(st.is_ok());
        EXPECT_NE(st.message().find(file + ": record " + std::to_string(bad_record) + ", column d"),
                  std::string::npos) << st.message();
        EXPECT_NE(st.message().find("outside the range of a Double"), std::string::npos);
        EXPECT_TRUE(tables().empty());
    }
    put("good.csv", "1,2.5\n");
    put("schema.ini", schema + "[good.csv]\r\nColNameHeader=False\r\nFormat=CSVDelimited\r\nCol1=n long\r\nCol2=d double\r\n");
    ASSERT_TRUE(import("good.csv").is_ok()) << "the connection is usable after the failures";
    EXPECT_EQ(tables(), std::vector<std::string>{"t"});
}

}  // namespace
}  // namespace tabulon::engine
