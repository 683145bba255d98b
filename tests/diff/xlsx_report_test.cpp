// The workbook report read back by openpyxl (values, fills, sheet order) and LibreOffice, on
// versions from different kinds of file: numbers against texts, Null against empty text.
#include <gtest/gtest.h>

#include <filesystem>

#include "diff/support/diff_scenario.h"
#include "formats/support/external_readers.h"
#include "formats/xlsx/xlsx_writer.h"

namespace tabulon::diff {
namespace {

namespace fs = std::filesystem;
using excel_write_test::have_python_module;
using excel_write_test::have_soffice;
using excel_write_test::run_python;

// Every sheet as "== name" then one line per row, cells joined by '|'; a filled cell ends in '*'.
constexpr const char* kDumpSheets = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb:
    print("== " + ws.title)
    for row in ws.iter_rows():
        cells = []
        for c in row:
            v = "" if c.value is None else str(c.value)
            if c.fill is not None and c.fill.fill_type == "solid":
                v += "*"
            cells.append(v)
        print("|".join(cells).rstrip("|"))
)";

// An ASSERT here returns only from this helper, so the calling SetUp carries on after a failed
// write.
void write_workbook(const std::string& path, const std::vector<Field>& fields, const std::vector<Row>& rows) {
    MemoryTable table(fields, rows);
    const Status st = xlsx::add_sheet(path, "名单", table);
    ASSERT_TRUE(st.is_ok()) << st.to_string();
}

class XlsxReport : public DiffScenario {
protected:
    // old.xlsx: numbers as numbers, an empty cell; new.csv / new.xlsx: the same as texts.
    void SetUp() override {
        DiffScenario::SetUp();
        const std::vector<Field> fields{{"编号", FieldType::Text}, {"数量", FieldType::Double},
                                        {"备注", FieldType::Text}};
        // Numbers are stored as numbers and A's remark as Null. D appears twice, so every D row in
        // either version counts as repeated.
        write_workbook(file("old.xlsx"), fields,
                       {{Value::text("A"), Value::real(10), Value::null()},
                        {Value::text("B"), Value::real(1), Value::text("x")},
                        {Value::text("C"), Value::real(2.5), Value::text("删")},
                        {Value::text("D"), Value::real(4), Value::text("甲")},
                        {Value::text("D"), Value::real(5), Value::text("乙")}});
        // Against old.xlsx: A is equal, since 10.0 equals 10 and empty text equals Null; B
        // changes, since 001 is not a plain decimal and y replaces x. E is added and C removed,
        // and the new D row joins the two old ones as repeated. 新列 exists only here.
        put("new.csv", "编号,数量,备注,新列\r\nA,10.0,,n1\r\nB,001,y,n2\r\nE,7,加,n3\r\nD,4,甲,n4\r\n");
        write_workbook(file("new.xlsx"), fields, {{Value::text("A"), Value::real(10), Value::text("")}});
    }
    DiffFilesJob job(const std::string& new_file, const std::string& target) const {
        DiffFilesJob j;
        j.old_version = {file("old.xlsx"), ""};
        j.new_version = {file(new_file), ""};
        j.keys = {"编号"};
        j.header = true;
        j.target = file(target);
        return j;
    }
};

TEST_F(XlsxReport, EverySheetReadByOpenpyxlWithFillsAndOldValues) {
    if (!have_python_module("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
    const DiffFilesJob j = job("new.csv", "变化.xlsx");
    const Status st = run(j);
    ASSERT_TRUE(st.is_ok()) << st.to_string();
    // Repeated is 3: two old D rows and one new D row.
    EXPECT_EQ(counts_line(), "新增 1，删除 1，修改 1，未变 1，重复键 3");
    std::string dump;
    ASSERT_EQ(run_python(kDumpSheets, {j.target}, dump), 0) << dump;
    // Filled cells, marked *, are the new values of changed cells. The 修改 sheet puts each compared
    // column's old value after it as (原值), and 新列 appears on the new-side sheets but not on 删除.
    const std::string expected =
        "== 汇总\n项目|内容\n旧版本|" + file("old.xlsx") + "\n新版本|" + file("new.csv") +
        "\n关键列|编号\n比较的列|数量、备注\n新版本增加的列|新列\n新版本去掉的列|无\n"
        "忽略两端空白|否\n全角半角视为相同|否\n忽略大小写|否\n"
        "新增|1\n删除|1\n修改|1\n未变|1\n重复键|3\n修改的单元格：数量|1\n修改的单元格：备注|1\n"
        "== 新增\n编号|数量|备注|新列\nE|7|加|n3\n"
        "== 删除\n编号|数量|备注\nC|2.5|删\n"
        "== 修改\n编号|数量|数量(原值)|备注|备注(原值)|新列\nB|001*|1|y*|x|n2\n"
        "== 重复键\n版本|编号|数量|备注|新列\n旧版本|D|4|甲\n旧版本|D|5|乙\n新版本|D|4|甲|n4\n";
    EXPECT_EQ(dump, expected);
}

// The csv report read by Python's csv module as GB18030: one row per difference.
TEST_F(XlsxReport, CsvReportReadByPythonsCsvModule) {
    const DiffFilesJob j = job("new.csv", "变化.csv");
    ASSERT_TRUE(run(j).is_ok());
    std::string rows;
    const char* script =
        "import csv, sys\n"
        "with open(sys.argv[1], encoding='gb18030', newline='') as f:\n"
        "    for row in csv.reader(f):\n"
        "        print('|'.join(row))\n";
    ASSERT_EQ(run_python(script, {j.target}, rows), 0) << rows;
    // One line per changed cell, so B gives two lines, and the old number 1 is written as 1.
    EXPECT_EQ(rows, "变化|编号|列|原值|新值\n删除|C|||\n修改|B|数量|1|001\n修改|B|备注|x|y\n新增|E|||\n");
}

TEST_F(XlsxReport, NullAndEmptyTextAreTheSame) {
    const Status st = run(job("new.xlsx", "空.csv"));
    ASSERT_TRUE(st.is_ok()) << st.to_string();
    // new.xlsx has only A, which is unchanged. B and C are removed, and the two old D rows stay
    // repeated instead of removed.
    EXPECT_EQ(counts_line(), "新增 0，删除 2，修改 0，未变 1，重复键 2");
}

TEST_F(XlsxReport, LibreOfficeReadsEverySheet) {
    if (!have_soffice()) GTEST_SKIP() << "LibreOffice is not installed";
    const DiffFilesJob j = job("new.csv", "变化.xlsx");
    ASSERT_TRUE(run(j).is_ok());
    std::string error;
    const auto sheets = excel_write_test::soffice_sheets_as_csv({j.target}, error);
    ASSERT_EQ(sheets.size(), 1u) << error;
    const auto& list = sheets.begin()->second;
    std::vector<std::string> names;
    for (const auto& s : list) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"汇总", "新增", "删除", "修改", "重复键"}));
    // Index 3 is the 修改 sheet in the order checked above.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[3].csv, "编号,数量,数量(原值),备注,备注(原值),新列\nB,001,1,y,x,n2\n");
}

}  // namespace
}  // namespace tabulon::diff
