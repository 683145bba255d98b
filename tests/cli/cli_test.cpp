// tabulon-cli, run in-process: output lines and exit codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "common/scratch_folder.h"
#include "cli/cli.h"
#include "cli/support/run_cli.h"
#include "engine/driver.h"

namespace tabulon::cli {
namespace {

namespace fs = std::filesystem;

class Cli : public ::testing::Test {
protected:
    // Members are initialized in declaration order, so scratch_ must stay above dir_ and db_,
    // which read its path.
    testing_support::ScratchFolder scratch_{"tabulon-cli"};
    const fs::path dir_ = scratch_.path();
    const std::string db_ = (dir_ / "结果表.mdb").string();
};

// Each statement runs in turn and a failure does not stop the rest. Here the select fails, so
// out_only gets two "ok" lines, err gets the error, and the exit code is 1. The last check means
// the run leaves no 结果表.ldb lock file beside the database.
TEST_F(Cli, SqlPrintsOneLinePerStatementAndGoesOn) {
    CliRun r = run_cli({"sql", db_, "create table t (a long, b varchar)", "select x from t",
                    "insert into t values (1, 'x,\"y\"'), (2.5, null)"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out_only, "ok\nok\n");
    EXPECT_EQ(r.err, "error: unknown column x\n");
    EXPECT_EQ(run_cli({"sql", db_, "create table u (a long)"}).code, 0);
    EXPECT_FALSE(fs::exists(dir_ / "结果表.ldb"));
}

TEST_F(Cli, DumpWritesCsv) {
    run_cli({"sql", db_, "create table t (a double, b varchar, c datetime, d bit)",
         "insert into t values (0.1, 'x,\"y\"', #6/8/2009#, true), (3, null, #2009-06-08 13:05:09#, 0)"});
    CliRun r = run_cli({"dump", db_, "t"});
    EXPECT_EQ(r.code, 0);
    // Rows end in CRLF, and a field with a comma or quote is quoted with its quotes doubled, so
    // x,"y" becomes "x,""y""". A midnight datetime prints as the date alone, and bits print as
    // True/False.
    EXPECT_EQ(r.out, "a,b,c,d\r\n0.1,\"x,\"\"y\"\"\",2009-06-08,True\r\n3,,2009-06-08 13:05:09,False\r\n");
}

TEST_F(Cli, FieldsListsNamesTypesAndSizes) {
    run_cli({"sql", db_, "create table 表一 (F1 varchar(10), F2 long, F3 memo)"});
    CliRun r = run_cli({"fields", db_, "表一"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "F1\t202\t10\nF2\t3\t4\nF3\t203\t536870910\n");
    r = run_cli({"fields", db_, "表二"});
    EXPECT_EQ(r.code, 1);
    // Unlike sql, this error line goes to out.
    EXPECT_EQ(r.out, "error: unknown table 表二\n");
}

TEST_F(Cli, ConnectionStringsNeedAnExistingDatabase) {
    // Given as a bare path, db_ is created on demand. Named by Data Source in a connection string,
    // it must already exist, so the first run fails until the plain-path run creates it.
    const std::string cs = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db_ + ";Persist Security Info=False";
    CliRun r = run_cli({"sql", cs, "create table t (a long)"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("does not exist"), std::string::npos);
    run_cli({"sql", db_, "create table t (a long)"});
    EXPECT_EQ(run_cli({"sql", cs, "insert into t values (1)"}).out, "ok\n");
}

TEST_F(Cli, UsageAndMissingDrivers) {
    // Usage mistakes exit with 2, while failed work such as an unwritten blank or an unknown file
    // kind exits with 1.
    EXPECT_EQ(run_cli({}).code, 2);
    EXPECT_EQ(run_cli({"sql", db_}).code, 2);
    EXPECT_EQ(run_cli({"blank", "pdf", "x"}).code, 2);
    EXPECT_EQ(run_cli({"blank", "mdb", (dir_ / "blank.mdb").string()}).code, 0);
    EXPECT_TRUE(fs::exists(dir_ / "blank.mdb"));
    const CliRun failed = run_cli({"blank", "xlsx", (dir_ / "no folder" / "blank.xlsx").string()});
    EXPECT_EQ(failed.code, 1) << "a blank that was not written is a failure";
    EXPECT_EQ(failed.out.rfind("error: ", 0), 0u) << failed.out;
    CliRun r = run_cli({"tables", (dir_ / "a.doc").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.rfind("error: no driver for", 0), 0u);
}

// An Excel driver that lists fixed schema rows.
class SheetLister : public Driver {
public:
    bool serves(const std::string& kind) const override { return kind == "Excel 8.0"; }
    Status open_source(const ExternalDatabase&, const std::string&, std::unique_ptr<TableReader>&) override {
        return Status::unsupported("not here");
    }
    Status create_target(const ExternalDatabase&, const std::string&, TableReader&) override {
        return Status::unsupported("not here");
    }
    Status list_tables(const std::string&, std::vector<std::string>& out) override {
        out = {"Sheet1$", "数据$", "sheet1$_", "sheet1$Print_Titles", "Sheet1$Print_Titles", "'a b'$"};
        return Status::ok();
    }
};

TEST_F(Cli, TablesListsSheetNamesWithoutTheirLastCharacter) {
    SheetLister lister;
    // The driver is unregistered before lister goes out of scope, so no registered pointer
    // outlives it.
    register_driver(&lister);
    CliRun r = run_cli({"tables", (dir_ / "a.XLS").string()});
    unregister_driver(&lister);
    EXPECT_EQ(r.code, 0);
    // Six names go in and four lines come out; sheet1$_ and sheet1$Print_Titles print nothing.
    EXPECT_EQ(r.out, "Sheet1\n数据\nSheet1$Print_Title\n'a b'\n");
}

}  // namespace
}  // namespace tabulon::cli
