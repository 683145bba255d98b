// A file's kind from its path: the extension of the file's own name in any letter case, never a
// dot in a folder's name, nothing for a name without one.
#include <gtest/gtest.h>

#include "formats/file_extension.h"

namespace tabulon {
namespace {

TEST(FileKind, ByTheExtensionOfTheFilesOwnName) {
    const struct {
        const char* path;
        const char* extension;
        FileKind kind;
    } cases[] = {
        {"/data/数据/客户.xls", "xls", FileKind::xls},
        {"D:\\数据\\客户.XLSX", "xlsx", FileKind::xlsx},
        {"/d/a.Mdb", "mdb", FileKind::mdb},
        {"/d/a.dbf", "dbf", FileKind::dbf},
        {"/d/结果(1).csv", "csv", FileKind::csv},
        {"/d/x.tar.TXT", "txt", FileKind::txt},
        {"/d/a.accdb", "accdb", FileKind::other},
        {"/d/a.xls.bak", "bak", FileKind::other},
        {"/d/a.", "", FileKind::other},
        // A dot in a folder's name is not the file's, and a name without one has no extension.
        {"dir.x/file", "", FileKind::other},
        {"/d/list.xls/csv", "", FileKind::other},
        {"C:\\a.xls\\b", "", FileKind::other},
        {"file", "", FileKind::other},
        {"xls", "", FileKind::other},
        {"", "", FileKind::other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lower_file_extension(c.path), c.extension) << c.path;
        EXPECT_EQ(file_kind(c.path), c.kind) << c.path;
    }
}

TEST(FileKind, EachKindHasOneExtensionThatNamesItBack) {
    for (FileKind kind : {FileKind::xls, FileKind::xlsx, FileKind::mdb, FileKind::dbf, FileKind::csv,
                          FileKind::txt}) {
        EXPECT_EQ(kind_of_extension(extension_of(kind)), kind) << extension_of(kind);
        EXPECT_EQ(file_kind(std::string("/d/a.") + extension_of(kind)), kind) << extension_of(kind);
    }
    EXPECT_STREQ(extension_of(FileKind::other), "");
    EXPECT_EQ(kind_of_extension(""), FileKind::other);
    EXPECT_EQ(kind_of_extension("XLS"), FileKind::xls);
}

}  // namespace
}  // namespace tabulon
