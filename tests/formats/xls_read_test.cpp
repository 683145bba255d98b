// The xls reader (FreeXL underneath) on workbooks LibreOffice wrote, and the refusals of files
// that only claim to be workbooks.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/scratch_folder.h"
#include "formats/sheet/excel_workbook.h"
#include "formats/support/excel_read_support.h"
#include "formats/xls/xls_reader.h"

namespace tabulon::xls {
namespace {

using testing::excel_fixture;
using testing::names_of;
using testing::read_workbook_sheet;
using testing::rows_text;
using testing::TableDump;
using testing::types_of;

using Lines = std::vector<std::string>;

// Sheets are listed in the workbook's own order. The third argument of read_workbook_sheet says
// whether the first row holds the field names; with false the first row comes out as data.
TEST(XlsRead, LibreOfficeBiff8ReadsLikeItsXlsxTwin) {
    const std::string path = excel_fixture("calc_sheets.xls");
    std::vector<std::string> sheets;
    ASSERT_TRUE(list_sheets(path, sheets));
    EXPECT_EQ(sheets, (Lines{"客户", "Sheet 2 (合并)", "空表"}));

    TableDump dump;
    ASSERT_TRUE(read_workbook_sheet(path, "客户", true, dump));
    EXPECT_EQ(names_of(dump), "姓名|电话|生日|金额|会员|登记时间");
    EXPECT_EQ(types_of(dump), "Text|Text|Date/Time|Double|Yes/No|Date/Time");
    // A missing cell prints as "-", a Yes/No cell as -1 or 0, and the phone column keeps its
    // leading zero because the column types as Text.
    EXPECT_EQ(rows_text(dump), (Lines{"张三|013800138000|1985-03-07|1234.5|-1|2024-02-29 13:45:10",
                                      "李四|-|2001-12-31|-0.25|0|-", "王五|13912345678|-|3|-|-"}));
    // The sheet is asked for as "sheet 2" in lower case and is still found, so this lookup does
    // not depend on the case of ASCII letters.
    ASSERT_TRUE(read_workbook_sheet(path, "sheet 2 (合并)", false, dump));
    EXPECT_EQ(rows_text(dump), (Lines{"合并单元格|-|7", "-|-|8", "下|2.5|九"}));
    // An empty sheet is not refused: it reads as one generated field, F1, with no rows.
    ASSERT_TRUE(read_workbook_sheet(path, "空表", false, dump));
    EXPECT_EQ(names_of(dump), "F1");
    EXPECT_TRUE(dump.rows.empty());
}

TEST(XlsRead, FormulaResultsAndBooleansAsInTheXlsxTwin) {
    // FreeXL skips FORMULA and BOOLERR records; they come from our own pass over the stream.
    // calc_formulas.xls is small enough for its workbook stream to live in the mini stream.
    std::string long_text;
    // 300 copies of one character: the expected value of the second row's 文字 cell, the cell that
    // makes that column type as Memo rather than Text.
    for (int i = 0; i < 300; ++i) long_text += "长";
    // Both files must give the same names, types and rows, so formula results found by the BIFF
    // pass have to match what the xlsx reader gives for the same cells.
    for (const char* file : {"calc_formulas.xls", "calc_formulas.xlsx"}) {
        TableDump dump;
        ASSERT_TRUE(read_workbook_sheet(excel_fixture(file), "公式", true, dump)) << file;
        EXPECT_EQ(names_of(dump), "数|日期|文字|真假|错误") << file;
        EXPECT_EQ(types_of(dump), "Double|Date/Time|Memo|Yes/No|Text") << file;
        // The 错误 column holds error results; they print as "-" and leave the column typed Text.
        EXPECT_EQ(rows_text(dump),
                  (Lines{"2|2024-02-29|甲乙|-1|-", "1|2024-03-01|" + long_text + "|0|-"}))
            << file;
    }
}

// Only types and rows are compared, not the field names.
TEST(XlsRead, OpenpyxlWorkbookSavedByCalcAsXlsReadsAsTheOriginal) {
    TableDump original, copy;
    ASSERT_TRUE(read_workbook_sheet(excel_fixture("openpyxl_types.xlsx"), "数据", true, original));
    ASSERT_TRUE(read_workbook_sheet(excel_fixture("calc_openpyxl_types.xls"), "数据", true, copy));
    EXPECT_EQ(types_of(copy), types_of(original));
    EXPECT_EQ(rows_text(copy), rows_text(original));
}

// Each copy carries the other format's extension; both must still read the three rows of 客户, so
// the format has to be told from the bytes.
TEST(XlsRead, ContentDecidesNotTheExtension) {
    const testing_support::ScratchFolder folder("tabulon-xls-read");
    const std::string dir = folder.path().string();
    const std::string xls_as_xlsx = dir + "/really_xls.xlsx";
    const std::string xlsx_as_xls = dir + "/really_xlsx.xls";
    std::filesystem::copy_file(excel_fixture("calc_sheets.xls"), xls_as_xlsx);
    std::filesystem::copy_file(excel_fixture("calc_sheets.xlsx"), xlsx_as_xls);
    for (const std::string& path : {xls_as_xlsx, xlsx_as_xls}) {
        TableDump dump;
        ASSERT_TRUE(read_workbook_sheet(path, "客户", true, dump)) << path;
        EXPECT_EQ(dump.rows.size(), 3u) << path;
    }
}

// One file that only looks like a workbook: its bytes, the status code it must get and a phrase
// its message must contain.
struct NotAWorkbook {
    const char* what;
    std::string bytes;
    Status::Code code;
    const char* message_part;
};

TEST(XlsRead, FilesThatAreNoWorkbookAreRefusedSayingWhatTheyLookLike) {
    const testing_support::ScratchFolder folder("tabulon-xls-read");
    const std::string dir = folder.path().string();
    const std::string good = testing::read_file(excel_fixture("calc_sheets.xls"));
    std::string broken_chain = good;
    // The first sector of the FAT (its number is at offset 76 of the header) filled with
    // "end of chain" marks: every stream now ends after its first sector.
    const uint32_t fat_sector = uint8_t(good[76]) | uint8_t(good[77]) << 8;
    // In a compound file of 512-byte sectors, sector n starts at byte 512 + 512 * n, after the
    // header; with fat_sector 3 the fill covers bytes 2048 to 2559. Only the low 16 bits of the
    // header field are read.
    std::fill(broken_chain.begin() + 512 + 512 * fat_sector,
              broken_chain.begin() + 512 + 512 * (fat_sector + 1), '\xFE');
    // All five cases are corrupt, and each message must say what the file looks like, or that it
    // cannot be read.
    const std::vector<NotAWorkbook> cases = {
        {"a web page saved as .xls", "\xEF\xBB\xBF<html><body><table><tr><td>1</td></tr>",
         Status::Code::corrupt, "web page"},
        {"csv saved as .xls", "姓名,电话\n张三,1\n", Status::Code::corrupt, "text file"},
        {"an empty file", "", Status::Code::corrupt, "empty file"},
        {"a compound file cut short", good.substr(0, 1500), Status::Code::corrupt,
         "cannot be read"},
        {"a broken sector chain", broken_chain, Status::Code::corrupt, "cannot be read"},
    };
    for (const NotAWorkbook& c : cases) {
        const std::string path = dir + "/bad.xls";
        testing::write_file(path, c.bytes);
        TableDump dump;
        Status status = read_workbook_sheet(path, "客户", true, dump);
        EXPECT_EQ(status.code(), c.code) << c.what << ": " << status.to_string();
        EXPECT_NE(status.message().find(c.message_part), std::string::npos)
            << c.what << ": " << status.message();
        // Every refusal also names the file's path, so the user can tell which file failed.
        EXPECT_NE(status.message().find(path), std::string::npos) << c.what;
    }
}

// An encrypted package is unsupported rather than corrupt, and the message says a password is
// involved.
TEST(XlsRead, PasswordProtectedPackageIsRefusedAsSuch) {
    TableDump dump;
    const std::string path = excel_fixture("encrypted_package.xlsx");
    Status status = read_workbook_sheet(path, "Sheet1", true, dump);
    EXPECT_EQ(status.code(), Status::Code::unsupported) << status.to_string();
    EXPECT_NE(status.message().find("password"), std::string::npos) << status.message();
    EXPECT_NE(status.message().find(path), std::string::npos) << status.message();
}

// A missing sheet and a missing file both give not_found. The sheet's message quotes the sheet
// name and names the workbook.
TEST(XlsRead, MissingSheetsAndFilesAreNotFound) {
    TableDump dump;
    Status sheet = read_workbook_sheet(excel_fixture("calc_sheets.xls"), "Sheet9", true, dump);
    EXPECT_EQ(sheet.code(), Status::Code::not_found);
    EXPECT_NE(sheet.message().find("\"Sheet9\""), std::string::npos) << sheet.message();
    EXPECT_NE(sheet.message().find("calc_sheets.xls"), std::string::npos) << sheet.message();
    Status file = read_workbook_sheet("/nonexistent/book.xls", "Sheet1", true, dump);
    EXPECT_EQ(file.code(), Status::Code::not_found);
    EXPECT_NE(file.message().find("/nonexistent/book.xls"), std::string::npos);
}

}  // namespace
}  // namespace tabulon::xls
