// The Blank Jet database image against the Jet-made blank in the fixtures.
#include <gtest/gtest.h>

#include <fstream>

#include "common/scratch_folder.h"
#include "formats/mdb/blank_database.h"
#include "formats/mdb/jet4_writer.h"
#include "formats/mdb/jet_header.h"
#include "formats/mdb/mdb_reader.h"
#include "formats/support/mdb_oracles.h"

namespace tabulon {
namespace {

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Rebuilt with the Jet blank's creation date, our blank equals it byte for byte wherever Jet's
// bytes are not stale garbage: page 0, the global map, the usage maps, every index leaf (so the
// catalog names' text keys are Jet's) and the ACE rows. Pages 2..5 (TDEFs) differ only in bytes
// Jet leaves unset, page 14 only in the rows' DateCreate/DateUpdate.
TEST(MdbBlank, IsTheJetMadeBlankPageForPage) {
    const std::string jet = read_bytes(testing::fixture_path("jackcess-adox_jet4.mdb"));
    mdb::JetHeader header;
    ASSERT_TRUE(mdb::check_jet_file(jet, "adox", header).is_ok());
    const std::string ours = mdb::blank_database(header.creation_date);
    ASSERT_EQ(ours.size(), jet.size());
    for (int page : {0, 1, 6, 7, 8, 9, 10, 11, 12, 13, 15})
        EXPECT_EQ(ours.substr(page * 4096, 4096), jet.substr(page * 4096, 4096)) << "page " << page;
    EXPECT_EQ(mdb::blank_jet_database_image().size(), jet.size());
    EXPECT_TRUE(mdb::is_our_blank(mdb::blank_jet_database_image()));
    EXPECT_FALSE(mdb::is_our_blank(jet)) << "Jet's own blank is not ours";
}

// mdbtools sees the same system tables, schemas and catalog rows in both (dates aside).
TEST(MdbBlank, RealReadersSeeJetsCatalog) {
    const testing_support::ScratchFolder folder("tabulon-mdb-blank");
    const std::string path = (folder / "blank.mdb").string();
    std::ofstream(path, std::ios::binary) << mdb::blank_jet_database_image();
    std::vector<std::string> tables;
    ASSERT_TRUE(mdb::list_tables(path, tables).is_ok());
    EXPECT_TRUE(tables.empty());
    if (!testing::have_mdbtools()) GTEST_SKIP() << "mdbtools missing";
    const std::string jet = testing::fixture_path("jackcess-adox_jet4.mdb");
    auto run = [](const std::string& command) {
        int rc = 0;
        std::string out = testing::run_command(command + " 2>/dev/null", rc);
        EXPECT_EQ(rc, 0) << command;
        return out;
    };
    EXPECT_EQ(run("mdb-tables -S -1 " + path), run("mdb-tables -S -1 " + jet));
    for (const char* table : {"MSysObjects", "MSysACEs", "MSysQueries", "MSysRelationships"}) {
        const std::string schema = " -T " + std::string(table) + " ";
        std::string a = run("mdb-schema" + schema + path), b = run("mdb-schema" + schema + jet);
        EXPECT_EQ(a.substr(a.find("CREATE")), b.substr(b.find("CREATE"))) << table;
        // Rows without the two date columns of MSysObjects.
        const std::string export_cmd = "mdb-export -b hex -d '|' ";
        const std::string cut = std::string(table) == "MSysObjects" ? " | cut -d'|' -f1-4,7-" : "";
        EXPECT_EQ(run(export_cmd + path + " " + table + cut), run(export_cmd + jet + " " + table + cut))
            << table;
    }
    if (testing::have_mdb_reader()) {
        std::vector<testing::OracleTable> oracle;
        std::string error;
        ASSERT_TRUE(testing::read_with_mdb_reader(path, oracle, error)) << error;
        EXPECT_TRUE(oracle.empty());
    }
}

}  // namespace
}  // namespace tabulon
