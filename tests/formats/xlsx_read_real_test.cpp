// Workbooks written by real programs (openpyxl, LibreOffice Calc) read by our xlsx reader. The
// small ones are committed with the scripts that made them (tests/fixtures/excel); the
// 100,000-row workbook is made at test time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "formats/sheet/excel_workbook.h"
#include "formats/support/excel_read_support.h"

namespace tabulon::xlsx {
namespace {

using testing::excel_fixture;
using testing::names_of;
using testing::read_workbook_sheet;
using testing::rows_text;
using testing::TableDump;
using testing::types_of;

using Lines = std::vector<std::string>;

// Failing to list the sheets is reported without stopping the test, and whatever names were
// gathered are still returned, so the caller's comparison fails as well.
std::vector<std::string> sheets_of(const std::string& path) {
    std::vector<std::string> names;
    Status status = sheet::list_workbook_sheets(path, names);
    EXPECT_TRUE(status.is_ok()) << status.to_string();
    return names;
}

TEST(XlsxReadReal, OpenpyxlTypesChineseNamesAndEmptyCells) {
    const std::string path = excel_fixture("openpyxl_types.xlsx");
    EXPECT_EQ(sheets_of(path), (Lines{"数据", "Sheet 2 (备份)", "报表-2024.Q1"}));
    TableDump dump;
    ASSERT_TRUE(read_workbook_sheet(path, "数据", true, dump));
    EXPECT_EQ(names_of(dump), "姓名|数量|日期|时间戳|是否|备注|编号");
    EXPECT_EQ(types_of(dump), "Text|Double|Date/Time|Date/Time|Yes/No|Memo|Text");
    // In the expected text a Yes/No cell shows -1 for true and 0 for false, and an absent cell
    // shows "-". "00123" stays Text with its leading zeros. The second row's sixth cell is 300
    // characters long, and that column is typed Memo.
    EXPECT_EQ(rows_text(dump),
              (Lines{"张三|3|2024-02-29|2024-02-29 08:30:15|-1|短|00123",
                     "李四|2.5|1999-12-31|1900-01-15 12:00:00|0|" + std::string() +
                         [] { std::string s; for (int i = 0; i < 300; ++i) s += "长"; return s; }() +
                         "|456",
                     "王五|-|-|-|-|-|-", "-|-1e+20|2038-01-20|-|-1|-|-"}));
}

TEST(XlsxReadReal, Openpyxl1904DatesWideSparseAndReordered) {
    TableDump dump;
    ASSERT_TRUE(read_workbook_sheet(excel_fixture("openpyxl_1904.xlsx"), "Mac", true, dump));
    EXPECT_EQ(types_of(dump), "Date/Time");
    EXPECT_EQ(rows_text(dump), (Lines{"1904-01-02", "2024-07-01 18:00:00"}));

    ASSERT_TRUE(read_workbook_sheet(excel_fixture("openpyxl_300_columns.xlsx"), "宽表", true, dump));
    ASSERT_EQ(dump.fields.size(), 300u);
    EXPECT_EQ(dump.fields[299].name, "列300");
    EXPECT_EQ(dump.fields[299].type, FieldType::Double);
    ASSERT_EQ(dump.rows.size(), 3u);
    EXPECT_EQ(dump.rows[2][299], Value::real(2299));

    ASSERT_TRUE(read_workbook_sheet(excel_fixture("openpyxl_sparse.xlsx"), "Sparse", true, dump));
    // The header row has no name over the second column, so the column is named F2 after its
    // position. Rows with no cells, up to the last row that has any, come out as rows of nulls.
    EXPECT_EQ(names_of(dump), "a|F2|b");
    EXPECT_EQ(rows_text(dump), (Lines{"1|-|-", "-|-|-", "-|-|-", "-|-|2", "-|-|-", "-|3|-"}));

    const std::string order = excel_fixture("openpyxl_sheet_order.xlsx");
    EXPECT_EQ(sheets_of(order), (Lines{"甲", "乙", "丙"}));
    // Each sheet of this fixture holds its own name as its only cell, so a name that led to
    // another sheet's part would show here.
    for (const char* name : {"甲", "乙", "丙"}) {
        ASSERT_TRUE(read_workbook_sheet(order, name, false, dump));
        EXPECT_EQ(rows_text(dump), Lines{name});
    }
}

TEST(XlsxReadReal, LibreOfficeSharedStringsDatesBooleansAndMerges) {
    const std::string path = excel_fixture("calc_sheets.xlsx");
    EXPECT_EQ(sheets_of(path), (Lines{"客户", "Sheet 2 (合并)", "空表"}));
    TableDump dump;
    ASSERT_TRUE(read_workbook_sheet(path, "客户", true, dump));
    EXPECT_EQ(names_of(dump), "姓名|电话|生日|金额|会员|登记时间");
    EXPECT_EQ(types_of(dump), "Text|Text|Date/Time|Double|Yes/No|Date/Time");
    // The phone number keeps its leading zero because the column is Text, not Double.
    EXPECT_EQ(rows_text(dump), (Lines{"张三|013800138000|1985-03-07|1234.5|-1|2024-02-29 13:45:10",
                                      "李四|-|2001-12-31|-0.25|0|-", "王五|13912345678|-|3|-|-"}));
    ASSERT_TRUE(read_workbook_sheet(path, "Sheet 2 (合并)", false, dump));
    EXPECT_EQ(types_of(dump), "Text|Double|Text");
    EXPECT_EQ(rows_text(dump), (Lines{"合并单元格|-|7", "-|-|8", "下|2.5|九"}));
    ASSERT_TRUE(read_workbook_sheet(path, "空表", false, dump));
    // A sheet with no cells still gives one field, named by position, and no rows.
    EXPECT_EQ(names_of(dump), "F1");
    EXPECT_TRUE(dump.rows.empty());
}

// The 100,000-row workbook, made once per build directory by openpyxl.
std::string big_workbook() {
    const std::filesystem::path dir = testing::work_directory() / "fixtures";
    const std::filesystem::path path = dir / "openpyxl_100000_rows.xlsx";
    // A workbook made by an earlier run is reused, so openpyxl runs at most once per work
    // directory.
    if (std::filesystem::exists(path)) return path.string();
    std::filesystem::create_directories(dir);
    // The script writes to a name suffixed with the process id, and the file is only moved to the
    // final path once the script succeeds. A run that fails or is cut off never leaves a
    // half-written file where the exists check above would accept it.
    const std::string partial = path.string() + "." + std::to_string(::getpid());
    const std::string command = "/usr/bin/python3 '" + excel_fixture("make_openpyxl.py") +
                                "' --big '" + partial + "' && mv '" + partial + "' '" +
                                path.string() + "'";
    // Any failure, from a missing python3, a missing openpyxl or a failing script, gives an empty
    // path, which the test below turns into a skip.
    if (std::system(command.c_str()) != 0) return std::string();
    return path.string();
}

TEST(XlsxReadReal, HundredThousandRowsStreamed) {
    const std::string path = big_workbook();
    if (path.empty()) GTEST_SKIP() << "python3-openpyxl is not available";
    // The clock starts after the workbook exists, so only reading is timed, never making the file.
    const auto start = std::chrono::steady_clock::now();
    TableDump dump;
    ASSERT_TRUE(read_workbook_sheet(path, "Big", true, dump));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(names_of(dump), "名称|数量|金额|日期|标记|备注");
    EXPECT_EQ(types_of(dump), "Text|Double|Double|Date/Time|Yes/No|Text");
    ASSERT_EQ(dump.rows.size(), 100000u);
    EXPECT_EQ(testing::row_text(dump.rows[99999], dump.fields),
              "项目99999|99999|24999.75|2002-09-26|0|备注 89");
    // The rate goes into the test report as a property and is not checked. For example, 2 seconds
    // would record 50000.
    RecordProperty("rows_per_second", std::to_string(int(100000 / seconds)));
}

}  // namespace
}  // namespace tabulon::xlsx
