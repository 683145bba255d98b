// The Access driver through the engine's Driver interface: [;DATABASE=P].T as source and target.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/scratch_folder.h"
#include "engine/driver.h"
#include "formats/mdb/blank_database.h"

namespace tabulon {
namespace {

// TABULON_FIXTURE_DIR overrides the fixture root; otherwise the path is relative to the working
// directory.
std::string fixture(const std::string& name) {
    const char* dir = std::getenv("TABULON_FIXTURE_DIR");
    return std::string(dir ? dir : "tests/fixtures") + "/mdb/" + name;
}

// Builds the [;DATABASE=P] clause with the file path as the DATABASE option.
ExternalDatabase clause(const std::string& path) {
    ExternalDatabase db;
    db.options["DATABASE"] = path;
    return db;
}

// Reading stops at the first error as well as at the end, so the tests check how many rows came
// back.
std::vector<Row> drain(TableReader& reader) {
    std::vector<Row> rows;
    Row row;
    bool has_row = false;
    while (reader.next(row, has_row).is_ok() && has_row) rows.push_back(row);
    return rows;
}

// The second row's name is a default Value, which reads back as null below.
MemoryTable sample() {
    return MemoryTable({{"编号", FieldType::Long}, {"名称", FieldType::Text, 20}},
                       {{Value::integer(1), Value::text("甲")}, {Value::integer(2), Value()}});
}

// The empty kind string picks the Access driver, and the same driver is found for a file ending in
// .MDB in capitals.
TEST(AccessDriver, ServesTheEmptyKindAndMdbFiles) {
    EXPECT_NE(find_driver(""), nullptr);
    EXPECT_EQ(find_driver(""), find_driver_for_file("/data/客户.MDB"));
    EXPECT_FALSE(find_driver("")->serves("Excel 8.0"));
}

TEST(AccessDriver, ImportsAUserTable) {
    std::unique_ptr<TableReader> reader;
    ASSERT_TRUE(find_driver("")->open_source(clause(fixture("ucanaccess-charsetGBK.mdb")), "table1",
                                             reader).is_ok());
    ASSERT_EQ(reader->fields().size(), 2u);
    EXPECT_EQ(reader->fields()[1].type, FieldType::Text);
    // The fixture's text column keeps its declared size of 10, and its GBK-coded value comes back
    // as UTF-8 text.
    EXPECT_EQ(reader->fields()[1].size, 10);
    const auto rows = drain(*reader);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], Value::text("GBK编码"));
    std::vector<std::string> tables;
    ASSERT_TRUE(find_driver("")->list_tables(fixture("jackcess-testV1997.mdb"), tables).is_ok());
    EXPECT_EQ(tables.size(), 4u);
}

TEST(AccessDriver, ExportsToANewFileAndReadsItBack) {
    const testing_support::ScratchFolder folder("tabulon-access-driver");
    const std::string path = (folder / "新.mdb").string();
    MemoryTable rows = sample();
    ASSERT_TRUE(find_driver("")->create_target(clause(path), "表一表二共有数", rows).is_ok());
    std::vector<std::string> tables;
    ASSERT_TRUE(find_driver("")->list_tables(path, tables).is_ok());
    EXPECT_EQ(tables, std::vector<std::string>{"表一表二共有数"});
    std::unique_ptr<TableReader> reader;
    ASSERT_TRUE(find_driver("")->open_source(clause(path), "表一表二共有数", reader).is_ok());
    const auto back = drain(*reader);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0][1], Value::text("甲"));
    EXPECT_TRUE(back[1][1].is_null());
}

TEST(AccessDriver, ExportsIntoTheBlankImageTheSaveStepWrote) {
    const testing_support::ScratchFolder folder("tabulon-access-driver");
    const std::string path = (folder / "blank.mdb").string();
    // The blank image is written first, and the export must add its table to that file, which
    // makes it grow.
    std::ofstream(path, std::ios::binary) << mdb::blank_jet_database_image();
    MemoryTable rows = sample();
    ASSERT_TRUE(find_driver("")->create_target(clause(path), "高级查询", rows).is_ok());
    EXPECT_GT(std::filesystem::file_size(path), mdb::blank_jet_database_image().size());
}

TEST(AccessDriver, ARefusedExportToANewFileLeavesNoFile) {
    const testing_support::ScratchFolder folder("tabulon-access-driver");
    const std::string path = (folder / "refused.mdb").string();
    // 1000 does not fit an Access Byte field, whose range is 0 to 255, so the export is refused
    // and no file may remain.
    MemoryTable rows({{"x", FieldType::Byte}}, {{Value::integer(1000)}});
    const Status s = find_driver("")->create_target(clause(path), "t", rows);
    EXPECT_EQ(s.code(), Status::Code::invalid_argument) << s.to_string();
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Never damage a file the program did not make: another database, a database that already has
// tables (ours or not), a file that is no database.
TEST(AccessDriver, RefusesToWriteIntoFilesItDidNotMake) {
    // Every case works on a fresh copy of its source so the fixtures stay untouched; the bytes
    // before and after must match, and the message must name the target path.
    const testing_support::ScratchFolder folder("tabulon-access-driver");
    struct Case { const char* what; std::string source; Status::Code code; };
    const std::string ours = (folder / "ours.mdb").string();
    {
        MemoryTable rows = sample();
        ASSERT_TRUE(find_driver("")->create_target(clause(ours), "表一", rows).is_ok());
    }
    const std::string text = (folder / "note.mdb").string();
    std::ofstream(text) << "not a database";
    const Case cases[] = {
        {"Jet-made blank", fixture("jackcess-adox_jet4.mdb"), Status::Code::unsupported},
        {"Access 97 database", fixture("jackcess-testV1997.mdb"), Status::Code::unsupported},
        {"ours with a table", ours, Status::Code::unsupported},
        {"same table again", ours, Status::Code::already_exists},
        {"text file", text, Status::Code::unsupported},
    };
    for (const Case& c : cases) {
        const std::string target = (folder / (std::string("target-") + c.what + ".mdb")).string();
        std::filesystem::copy_file(c.source, target);
        std::ifstream before_in(target, std::ios::binary);
        const std::string before(std::istreambuf_iterator<char>(before_in), {});
        MemoryTable rows = sample();
        // Only the case that writes a table already present uses 表一 and expects already_exists.
        // The rest use 表二 and are refused as unsupported, because the file is not one this driver
        // made empty or already holds tables.
        const std::string name = c.code == Status::Code::already_exists ? "表一" : "表二";
        const Status s = find_driver("")->create_target(clause(target), name, rows);
        EXPECT_EQ(s.code(), c.code) << c.what << ": " << s.to_string();
        EXPECT_NE(s.message().find(target), std::string::npos) << c.what << ": " << s.message();
        std::ifstream after_in(target, std::ios::binary);
        const std::string after(std::istreambuf_iterator<char>(after_in), {});
        EXPECT_EQ(before, after) << c.what << " was changed";
    }
}

}  // namespace
}  // namespace tabulon
