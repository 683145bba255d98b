// The Blank Jet database image against the Jet-made blank in the fixtures.
#include <gtest/gtest.h>

#include <fstream>

#include "formats/mdb/blank_database.h"
#include "formats/mdb/jet4_writer.h"
#include "formats/mdb/mdb_reader.h"
#include "formats/support/mdb_oracles.h"

namespace tabulon {
namespace {

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string write_blank(const std::string& name) {
    const std::string path = testing::scratch_path(name);
    std::ofstream(path, std::ios::binary) << mdb::blank_jet_database_image();
    return path;
}

TEST(MdbBlank, IsTheJetMadeBlankPageForPage) {
    const std::string& image = mdb::blank_jet_database_image();
    const std::string jet = read_bytes(testing::fixture_path("jackcess-adox_jet4.mdb"));
    ASSERT_EQ(image.size(), jet.size());
    // Our own blank, rebuilt with the Jet blank's creation date, equals it wherever Jet's bytes
    // are not stale garbage: the global map, the usage maps, every index leaf (so the text keys
    // of the catalog names are Jet's), the catalog rows of both data pages.
    const std::string ours = mdb::blank_database(42329.94480324074);
    for (int page : {1, 6, 7, 8, 9, 10, 11, 12, 13, 15}) {
        EXPECT_EQ(ours.substr(page * 4096, 4096), jet.substr(page * 4096, 4096)) << "page " << page;
    }
}

}  // namespace
}  // namespace tabulon
