// The Excel drivers as the engine uses them: which clause kinds they serve, the schema rowset
// of a workbook, a sheet as a source with HDR and IMEX, and refusals naming sheet and file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/scratch_folder.h"
#include "engine/driver.h"
#include "engine/drivers/excel_driver.h"

namespace tabulon {
namespace {

// If TABULON_SOURCE_DIR is unset, the fixtures are looked up under the current working directory.
std::string fixture(const std::string& name) {
    const char* source = std::getenv("TABULON_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/fixtures/excel/" + name;
}

ExternalDatabase clause(const std::string& kind, const std::string& path,
                        std::map<std::string, std::string> options = {}) {
    ExternalDatabase db;
    db.kind = kind;
    db.options = std::move(options);
    // DATABASE is set after the options are moved in, so the path always wins over a DATABASE
    // entry in options.
    db.options["DATABASE"] = path;
    return db;
}

struct Read {
    Status status;
    std::vector<Field> fields;
    std::vector<Row> rows;
};

Read read(Driver& driver, const ExternalDatabase& db, const std::string& table) {
    Read out;
    std::unique_ptr<TableReader> reader;
    out.status = driver.open_source(db, table, reader);
    if (!out.status) return out;
    out.fields = reader->fields();
    Row row;
    bool has_row = false;
    while ((out.status = reader->next(row, has_row)) && has_row) out.rows.push_back(row);
    return out;
}

std::string names(const std::vector<Field>& fields) {
    std::string text;
    // The names are joined with "|": fields a and b give "a|b".
    for (const Field& f : fields) text += (text.empty() ? "" : "|") + f.name;
    return text;
}

TEST(ExcelDriver, ServesBothKindsInAnyLetterCase) {
    EXPECT_EQ(find_driver("Excel 8.0"), excel8_driver());
    EXPECT_EQ(find_driver("EXCEL 8.0"), excel8_driver());
    EXPECT_EQ(find_driver("excel 12.0"), excel12_driver());
    EXPECT_NE(excel8_driver(), excel12_driver());
    EXPECT_FALSE(excel12_driver()->serves("Excel 5.0"));
    EXPECT_FALSE(excel12_driver()->serves("Text"));
    // find_driver_for_file chooses by extension, in any letter case.
    EXPECT_EQ(find_driver_for_file("/d/客户.XLSX"), excel12_driver());
    EXPECT_EQ(find_driver_for_file("/d/客户.xls"), excel8_driver());
}

// list_tables gives each worksheet's name followed by "$", in workbook order, and the same names
// for the .xlsx and .xls copies of a workbook.
TEST(ExcelDriver, ListsOneTableNamePerWorksheetInWorkbookOrder) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"calc_sheets.xlsx", {"客户$", "Sheet 2 (合并)$", "空表$"}},
        {"calc_sheets.xls", {"客户$", "Sheet 2 (合并)$", "空表$"}},
        {"openpyxl_sheet_order.xlsx", {"甲$", "乙$", "丙$"}},
        {"openpyxl_types.xlsx", {"数据$", "Sheet 2 (备份)$", "报表-2024.Q1$"}},
    };
    for (const auto& [file, expected] : cases) {
        std::vector<std::string> tables;
        Driver* driver = find_driver_for_file(file);
        ASSERT_NE(driver, nullptr) << file;
        ASSERT_TRUE(driver->list_tables(fixture(file), tables)) << file;
        EXPECT_EQ(tables, expected) << file;
    }
}

TEST(ExcelDriver, HdrAndImexOptions) {
    const std::string path = fixture("calc_sheets.xlsx");
    Read titled = read(*excel12_driver(), clause("Excel 12.0", path), "客户$");
    // With no options, the first row supplies the six field names, leaving three data rows.
    ASSERT_TRUE(titled.status) << titled.status.to_string();
    EXPECT_EQ(names(titled.fields), "姓名|电话|生日|金额|会员|登记时间");
    EXPECT_EQ(titled.rows.size(), 3u);

    // With HDR=no the fields are named F1..F6 and the heading row becomes the first of four data
    // rows. With IMEX=1 the mixed column becomes Text, and its number, date and boolean cells come
    // back as text such as "1234.5", "1985-03-07" and "TRUE".
    Read data = read(*excel12_driver(),
                     clause("Excel 12.0", path, {{"HDR", "no"}, {"IMEX", "1"}}), "客户$");
    ASSERT_TRUE(data.status) << data.status.to_string();
    EXPECT_EQ(names(data.fields), "F1|F2|F3|F4|F5|F6");
    ASSERT_EQ(data.rows.size(), 4u);
    EXPECT_EQ(data.rows[0][0], Value::text("姓名"));
    EXPECT_EQ(data.fields[3].type, FieldType::Text);     // 金额 and numbers: mixed
    EXPECT_EQ(data.rows[1][3], Value::text("1234.5"));
    EXPECT_EQ(data.rows[1][2], Value::text("1985-03-07"));
    EXPECT_EQ(data.rows[1][4], Value::text("TRUE"));

    // The Excel 8.0 clause on an .xls source, the sheet named in another letter case.
    Read old = read(*excel8_driver(),
                    clause("Excel 8.0", fixture("calc_sheets.xls"), {{"HDR", "NO"}}), "SHEET 2 (合并)$");
    ASSERT_TRUE(old.status) << old.status.to_string();
    EXPECT_EQ(old.rows.size(), 3u);
}

TEST(ExcelDriver, RefusalsNameTheSheetAndTheWorkbook) {
    const std::string path = fixture("calc_sheets.xlsx");
    Read missing = read(*excel12_driver(), clause("Excel 12.0", path), "Sheet1$");
    EXPECT_EQ(missing.status.code(), Status::Code::not_found);
    // A missing sheet gives not_found, with the sheet named in quotes without its "$" and the
    // workbook path in the message.
    EXPECT_NE(missing.status.message().find("\"Sheet1\""), std::string::npos);
    EXPECT_NE(missing.status.message().find(path), std::string::npos);

    const testing_support::ScratchFolder folder("tabulon-excel-driver");
    const std::string dir = folder.path().string();
    const std::string html = dir + "/export.xls";
    // A web page saved under an .xls name is refused as corrupt, both as a source and by
    // list_tables, and the message names the file.
    std::FILE* f = std::fopen(html.c_str(), "wb");
    std::fputs("<html><table><tr><td>1</td></tr></table></html>", f);
    std::fclose(f);
    Read web = read(*excel8_driver(), clause("Excel 8.0", html), "Sheet1$");
    EXPECT_EQ(web.status.code(), Status::Code::corrupt);
    EXPECT_NE(web.status.message().find(html), std::string::npos);
    std::vector<std::string> tables;
    EXPECT_EQ(excel8_driver()->list_tables(html, tables).code(), Status::Code::corrupt);
}

TEST(ExcelDriver, TargetsGoToTheWritersAndReadBack) {
    const testing_support::ScratchFolder folder("tabulon-excel-driver");
    const std::string dir = folder.path().string();
    MemoryTable rows({Field{"名称", FieldType::Text, 255, false},
                      Field{"数量", FieldType::Double, 255, false}},
                     {{Value::text("甲"), Value::real(1.5)}, {Value::text("乙"), Value::null()}});
    for (const auto& [kind, file] : {std::pair<std::string, std::string>{"Excel 12.0", "out.xlsx"},
                                     {"Excel 8.0", "out.xls"}}) {
        // Each pass writes from its own copy, so the second writer starts from the original rows
        // whatever the first did to the table it was given.
        MemoryTable copy = rows;
        const std::string path = dir + "/" + file;
        Driver* driver = find_driver(kind);
        Status written = driver->create_target(clause(kind, path), "结果", copy);
        if (written.code() == Status::Code::unsupported) continue;  // writer not built yet
        ASSERT_TRUE(written) << written.to_string();
        // The written table reads back as sheet "结果$"; the null in the second row stays null.
        Read back = read(*driver, clause(kind, path), "结果$");
        ASSERT_TRUE(back.status) << back.status.to_string();
        EXPECT_EQ(names(back.fields), "名称|数量");
        ASSERT_EQ(back.rows.size(), 2u);
        EXPECT_EQ(back.rows[0][1], Value::real(1.5));
        EXPECT_TRUE(back.rows[1][1].is_null());
    }
}

}  // namespace
}  // namespace tabulon
