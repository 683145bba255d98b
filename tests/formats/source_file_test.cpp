// Sources that are no regular file: a pipe blocks the reader until someone writes to it, a device
// such as /dev/zero never ends, a folder holds no table. Every kind refuses them at once, naming
// the file, before any reader or library opens them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "common/scratch_folder.h"
#include "formats/byte_source.h"
#include "formats/dbf/dbf_reader.h"
#include "formats/mdb/mdb_reader.h"
#include "formats/sheet/excel_workbook.h"
#include "formats/support/excel_read_support.h"
#include "formats/text/text_reader.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;

// Opens `path` the way the importer opens a source of its kind (by its extension).
Status open_as_source(const std::string& path) {
    const std::string extension = fs::path(path).extension().string();
    std::unique_ptr<TableReader> table;
    if (extension == ".csv") return open_delimited_text_file(path, TextLayout{}, table);
    if (extension == ".dbf") return open_dbf_file(path, table);
    std::vector<std::string> names;
    if (extension == ".mdb") return mdb::list_tables(path, names);
    return sheet::list_workbook_sheets(path, names);
}

TEST(SourceFile, PipesDevicesAndFoldersAreRefusedForEveryKind) {
    const testing_support::ScratchFolder folder("tabulon-source-file");
    const std::string dir = folder.path().string();
    struct Kind {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* words;
    };
    const Kind kinds[] = {
        {"a pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "is a pipe"},
        {"a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "is a device"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "is a folder"},
    };
    int n = 0;
    for (const Kind& kind : kinds) {
        for (const char* extension : {".csv", ".dbf", ".mdb", ".xls", ".xlsx"}) {
            const std::string path = dir + "/source" + std::to_string(++n) + extension;
            kind.make(path);
            const Status status = open_as_source(path);
            EXPECT_EQ(status.code(), Status::Code::invalid_argument)
                << kind.what << " named " << extension << ": " << status.to_string();
            EXPECT_NE(status.message().find(kind.words), std::string::npos) << status.message();
            EXPECT_NE(status.message().find("source" + std::to_string(n)), std::string::npos)
                << status.message();
        }
    }
}

TEST(SourceFile, RegularFilesAndLinksToThemOpenMissingOnesAreNotFound) {
    const testing_support::ScratchFolder folder("tabulon-source-file");
    const std::string dir = folder.path().string();
    testing::write_file(dir + "/a.csv", "x\n1\n");
    fs::create_symlink(dir + "/a.csv", dir + "/link.csv");
    EXPECT_TRUE(check_regular_file(dir + "/a.csv"));
    EXPECT_TRUE(open_as_source(dir + "/link.csv"));
    EXPECT_EQ(check_regular_file(dir + "/none.csv").code(), Status::Code::not_found);
    EXPECT_EQ(open_as_source(dir + "/none.csv").code(), Status::Code::not_found);
}

}  // namespace
}  // namespace tabulon
