// The check every test ends with (common/untouched_sources.h) sees a source the program changed
// or deleted after reading it, whatever the kind, and leaves schema.ini alone.
#include <gtest/gtest.h>

#include "common/untouched_sources.h"
#include "engine/connection.h"
#include "exchange/import_table.h"
#include "exchange/support/work_folder.h"

namespace tabulon::exchange {
namespace {

// The fixture adds nothing, so each test gets its own folder and run directory.
class UntouchedSources : public exchange_testing::WorkFolderTest {};

TEST_F(UntouchedSources, AChangedOrDeletedSourceIsSeenAndSchemaIniIsNot) {
    const std::string txt = path("来源.txt"), xls = path("来源.xls");
    put(txt, "1,2\r\n");
    {
        // The connection closes at the end of this block, before any import reads the xls it
        // exported from table t.
        ASSERT_TRUE(engine::create_work_database(path("scratch.db")).is_ok());
        engine::Connection c;
        ASSERT_TRUE(c.open_path(path("scratch.db")).is_ok());
        ASSERT_TRUE(c.execute("create table t (a long)").is_ok());
        ASSERT_TRUE(c.execute("SELECT * INTO [Excel 8.0;DATABASE=" + xls + "].[t] FROM t").is_ok());
    }
    // Reading both sources must raise no failure.
    ASSERT_TRUE(import_text_table("表一", "2", txt, ",", nullptr).import.is_ok());
    ASSERT_TRUE(import_table("表二", "xls", xls, "t", true, nullptr).is_ok());
    EXPECT_TRUE(testing_support::take_failures().empty()) << "importing changes nothing";

    ASSERT_TRUE(import_text_table("表三", "2", txt, ",", nullptr).import.is_ok());
    ASSERT_TRUE(import_table("表四", "xls", xls, "t", true, nullptr).is_ok());
    // schema.ini is written after the imports, and the check must ignore it.
    put(path("schema.ini"), "[其他.txt]\r\n");  // the program's own file there
    put(txt, "1,3\r\n");
    std::filesystem::remove(xls);
    const std::vector<std::string> seen = testing_support::take_failures();
    // Only the changed txt and the deleted xls count. Their order is not fixed, so the two
    // messages are joined before searching.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].rfind("source ", 0), 0u) << seen[0];
    EXPECT_NE((seen[0] + seen[1]).find("changed: " + txt), std::string::npos);
    EXPECT_NE((seen[0] + seen[1]).find("deleted: " + xls), std::string::npos);
}

}  // namespace
}  // namespace tabulon::exchange
