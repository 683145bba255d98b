// The xlsx reader on packages built in memory: every cell kind, the ways writers spell sheet XML,
// sheets found through the relationships, and refusals of damaged packages.
#include <gtest/gtest.h>

#include <optional>

#include "common/scratch_folder.h"
#include "common/task_faults.h"
#include "formats/background_task.h"
#include "formats/sheet/cell_values.h"
#include "formats/sheet/sheet_table.h"
#include "formats/support/excel_read_support.h"
#include "formats/xlsx/sheet_cells.h"
#include "formats/xlsx/styles.h"
#include "formats/xlsx/xml_stream.h"
#include "formats/xlsx/xlsx_reader.h"
#include "formats/xlsx/zip_package.h"

namespace tabulon::xlsx {
namespace {

// It owns an open part of the package: a copy would close it twice.
static_assert(!std::is_copy_constructible_v<PartStream> && !std::is_copy_assignable_v<PartStream>);

using testing::make_zip;
using testing::package_parts;
using testing::row_text;
using testing::TableDump;
using testing_support::kTaskFaults;
using testing_support::task_fault_name;

// The four cellXfs give style indexes 0 to 3. Index 0 is numFmt 0 (General), 1 is the built-in
// date format 14, 2 is the custom date code 164, and 3 is code 165, whose "[Red]0.00" section and
// quoted text make no date. A cell's s attribute picks one of these by index.
const char* kStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d;@\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"[Red]0.00;&quot;day&quot;\"/></numFmts>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
    "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
    "<xf numFmtId=\"165\"/></cellXfs></styleSheet>";

// The shared strings are indexed 0 to 3. 0 is "plain". 1 joins its two runs into "rich text" and
// leaves out the rPh phonetic run. 2 holds the _x000D_ escape, which the reader turns into a
// carriage return. 3 is empty.
const char* kSharedStrings =
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<si><t>plain</t></si>"
    "<si><r><rPr><b/></rPr><t>rich </t></r><r><t xml:space=\"preserve\">text</t></r>"
    "<rPh sb=\"0\" eb=\"1\"><t>ふりがな</t></rPh></si>"
    "<si><t>line_x000D_break</t></si>"
    "<si><t/></si></sst>";

// The package is zipped in memory, and "book.xlsx" is only the name the reader puts in its
// messages.
Status open(const std::vector<std::pair<std::string, std::string>>& parts,
            std::unique_ptr<XlsxWorkbook>& out) {
    return XlsxWorkbook::open_memory(make_zip(parts), "book.xlsx", out);
}

// The sheet's cells are wrapped in a sheet table whose header flag decides whether the first row
// names the fields. Every row is then read into the dump, and the first failing step's status is
// returned.
Status read_sheet(XlsxWorkbook& book, const std::string& sheet, bool header, TableDump& dump) {
    std::unique_ptr<sheet::CellSource> cells;
    TABULON_RETURN_IF_ERROR(book.open_sheet(sheet, cells));
    std::unique_ptr<TableReader> table;
    TABULON_RETURN_IF_ERROR(
        sheet::open_sheet_table(std::move(cells), sheet::SheetOptions{header, false}, table));
    return testing::read_all(*table, dump);
}

// The one sheet is named S, and extra parts such as styles or shared strings go in beside it. No
// header is used, so the sheet's first row is data.
Status read_only_sheet(const std::string& sheet_data, TableDump& dump,
                       const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    std::unique_ptr<XlsxWorkbook> book;
    TABULON_RETURN_IF_ERROR(open(package_parts({{"S", sheet_data}}, extra), book));
    return read_sheet(*book, "S", false, dump);
}

TEST(XlsxRead, EveryCellKind) {
    const std::string data =
        "<row r=\"1\">"
        "<c r=\"A1\" t=\"s\"><v>0</v></c>"
        "<c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"s\"><v>2</v></c>"
        "<c r=\"D1\" t=\"inlineStr\"><is><r><t>in</t></r><r><t>line</t></r></is></c>"
        "<c r=\"E1\" t=\"str\"><f>A1&amp;\"\"</f><v>formula</v></c>"
        "<c r=\"F1\" t=\"b\"><v>1</v></c>"
        "<c r=\"G1\" t=\"e\"><v>#DIV/0!</v></c>"
        "<c r=\"H1\"><v>-12.5E1</v></c>"
        "<c r=\"I1\" s=\"1\"><v>45351</v></c>"
        "<c r=\"J1\" s=\"2\"><v>45351.5</v></c>"
        "<c r=\"K1\" s=\"3\"><v>45351</v></c>"
        "<c r=\"L1\" t=\"d\"><v>2024-02-29T06:00:00</v></c>"
        "<c r=\"M1\" s=\"1\"/>"
        "<c r=\"N1\" t=\"s\"><v>3</v></c>"
        "<c r=\"O1\"><f>1+1</f></c>"
        "<c r=\"P1\" t=\"inlineStr\"><is><t>00123</t></is></c>"
        "<c r=\"Q1\" t=\"s\"><v>\n  0\n</v></c>"
        "<c r=\"R1\"><v> 2.5\n</v></c>"
        "</row>";
    TableDump dump;
    ASSERT_TRUE(read_only_sheet(data, dump, {{"xl/styles.xml", kStyles},
                                             {"xl/sharedStrings.xml", kSharedStrings}}));
    ASSERT_EQ(dump.rows.size(), 1u);
    const Row& r = dump.rows[0];
    ASSERT_EQ(r.size(), 18u);
    EXPECT_EQ(r[0], Value::text("plain"));
    EXPECT_EQ(r[1], Value::text("rich text"));
    EXPECT_EQ(r[2], Value::text("line\rbreak"));
    EXPECT_EQ(r[3], Value::text("inline"));
    EXPECT_EQ(r[4], Value::text("formula"));
    // A boolean true is read as the integer -1, not 1.
    EXPECT_EQ(r[5], Value::integer(-1));
    EXPECT_TRUE(r[6].is_null());
    // "-12.5E1" parses as -125.
    EXPECT_EQ(r[7], Value::real(-125));
    // Style 1 is the built-in date format 14, so serial 45351 becomes 2024-02-29 as a date value.
    // The .5 of the next cell, under custom date code 164, is noon.
    EXPECT_EQ(r[8], Value::real(sheet::ole_from_civil(2024, 2, 29)));
    EXPECT_EQ(r[9], Value::real(sheet::ole_from_civil(2024, 2, 29, 12)));
    EXPECT_EQ(r[10], Value::real(45351));  // "[Red]0.00" is no date format
    EXPECT_EQ(r[11], Value::real(sheet::ole_from_civil(2024, 2, 29, 6)));
    // A styled cell with no value is null whatever its format.
    EXPECT_TRUE(r[12].is_null());
    EXPECT_TRUE(r[13].is_null());          // an empty shared string
    EXPECT_TRUE(r[14].is_null());          // a formula without a cached value
    EXPECT_EQ(r[15], Value::text("00123"));
    EXPECT_EQ(r[16], Value::text("plain"));   // blanks around values, as pretty printers leave
    EXPECT_EQ(r[17], Value::real(2.5));
}

// A number cell whose value no Double holds keeps what it says, as any number cell that is no
// number does: read as infinity, zero or not-a-number it would be a number nobody wrote.
TEST(XlsxRead, NumberCellsBeyondADoubleStayText) {
    // A 1 followed by 400 zeros is far past the largest finite double, about 1.8e308.
    const std::string huge = "1" + std::string(400, '0');
    TableDump dump;
    ASSERT_TRUE(read_only_sheet("<row r=\"1\"><c r=\"A1\"><v>1E999999999999</v></c>"
                                "<c r=\"B1\"><v>" + huge + "</v></c><c r=\"C1\"><v>inf</v></c>"
                                "<c r=\"D1\"><v>nan</v></c><c r=\"E1\"><v>1E308</v></c></row>",
                                dump));
    ASSERT_EQ(dump.rows.size(), 1u);
    const Row& r = dump.rows[0];
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0], Value::text("1E999999999999"));
    EXPECT_EQ(r[1], Value::text(huge));
    EXPECT_EQ(r[2], Value::text("inf"));
    EXPECT_EQ(r[3], Value::text("nan"));
    // 1E308 is still finite, so it stays a number.
    EXPECT_EQ(r[4], Value::real(1E308));
}

TEST(XlsxRead, PrefixedNamesAndMissingReferences) {
    // Some writers put the main namespace under a prefix and leave out r attributes.
    const std::string sheet =
        "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<x:sheetData><x:row><x:c t=\"inlineStr\"><x:is><x:t>a</x:t></x:is></x:c><x:c><x:v>1</x:v>"
        "</x:c></x:row><x:row><x:c r=\"B2\"><x:v>2</x:v></x:c></x:row>"
        "<x:row r=\"5\"><x:c r=\"C5\"><x:v>3</x:v></x:c><x:c r=\"A5\"><x:v>4</x:v></x:c>"
        "</x:row></x:sheetData></x:worksheet>";
    std::unique_ptr<XlsxWorkbook> book;
    // The extra worksheet part gives the whole sheet XML here, instead of the empty row data given
    // for S.
    ASSERT_TRUE(open(package_parts({{"S", ""}}, {{"xl/worksheets/sheet1.xml", sheet}}), book));
    TableDump dump;
    ASSERT_TRUE(read_sheet(*book, "S", false, dump));
    std::vector<std::string> rows;
    for (const Row& row : dump.rows) rows.push_back(row_text(row));
    // A cell without r takes the column after the one before it, and a row without r follows the
    // row before it. Row 5 jumps over rows 3 and 4, which come out as rows of nulls. Its cells,
    // written C5 before A5, are placed by their references, giving "4|-|3". Column C, the widest
    // reference, makes the table three columns wide.
    EXPECT_EQ(rows, (std::vector<std::string>{"a|1|-", "-|2|-", "-|-|-", "-|-|-", "4|-|3"}));
}

TEST(XlsxRead, SheetsAreFoundThroughTheRelationshipsInWorkbookOrder) {
    // Workbook order 第二, Sheet1 while the parts are sheet2.xml, sheet1.xml, and the zip holds
    // sheet1.xml first.
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"xl/worksheets/sheet1.xml",
         "<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>one</t></is></c></row>"
         "</sheetData></worksheet>"},
        {"[Content_Types].xml", "<Types/>"},
        {"_rels/.rels", "<Relationships><Relationship Id=\"r\" Type=\"" + rel +
                            "/officeDocument\" Target=\"/xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"" + rel + "\"><sheets><sheet name=\"第二\" sheetId=\"7\" "
         "r:id=\"rId9\"/><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
         "<sheet name=\"Chart\" sheetId=\"3\" r:id=\"rId3\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId9\" Type=\"" + rel +
         "/worksheet\" Target=\"/xl/worksheets/../worksheets/sheet2.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"" + rel + "/chartsheet\" "
         "Target=\"chartsheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet2.xml",
         "<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>two</t></is></c></row>"
         "</sheetData></worksheet>"},
    };
    std::unique_ptr<XlsxWorkbook> book;
    ASSERT_TRUE(open(parts, book));
    // The chartsheet is left out of the names because its relationship type is not worksheet.
    // rId9's absolute target, with its "..", still resolves to sheet2.xml. The names follow the
    // workbook's order, not the zip's order or sheetId.
    EXPECT_EQ(book->sheet_names(), (std::vector<std::string>{"第二", "Sheet1"}));
    TableDump dump;
    ASSERT_TRUE(read_sheet(*book, "第二", false, dump));
    EXPECT_EQ(row_text(dump.rows.at(0)), "two");
    ASSERT_TRUE(read_sheet(*book, "SHEET1", false, dump));  // letter case aside
    EXPECT_EQ(row_text(dump.rows.at(0)), "one");

    // Asking for the chartsheet gives not_found, and the message quotes the sheet's name and names
    // the file.
    Status missing = read_sheet(*book, "Chart", false, dump);
    EXPECT_EQ(missing.code(), Status::Code::not_found);
    EXPECT_NE(missing.message().find("\"Chart\""), std::string::npos) << missing.message();
    EXPECT_NE(missing.message().find("book.xlsx"), std::string::npos) << missing.message();
}

TEST(XlsxRead, The1904DateSystem) {
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    auto parts = package_parts({{"S", "<row r=\"1\"><c s=\"1\"><v>1</v></c></row>"}},
                               {{"xl/styles.xml", kStyles}});
    // Entry 1 of the parts is replaced with a workbook that sets date1904. In that system serial 1
    // with a date style is 1904-01-02, not a day of 1900.
    parts[1].second = "<workbook xmlns:r=\"" + rel + "\"><workbookPr date1904=\"true\"/>"
                      "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    std::unique_ptr<XlsxWorkbook> book;
    ASSERT_TRUE(open(parts, book));
    TableDump dump;
    ASSERT_TRUE(read_sheet(*book, "S", false, dump));
    EXPECT_EQ(dump.rows.at(0)[0], Value::real(sheet::ole_from_civil(1904, 1, 2)));
}

// A damaged package, the status code expected for it, and a piece of text its message must
// contain.
struct DamageCase {
    const char* what;
    std::string bytes;
    Status::Code code;
    const char* message_part;
};

TEST(XlsxRead, DamagedPackagesAreRefusedWithTheirFault) {
    const std::string good = make_zip(package_parts({{"S", "<row r=\"1\"><c><v>1</v></c></row>"}}));
    const auto sheet_with = [](const std::string& sheet_xml) {
        return make_zip(package_parts({{"S", ""}}, {{"xl/worksheets/sheet1.xml", sheet_xml}}));
    };
    const std::vector<DamageCase> cases = {
        {"not a zip archive", "hello, world", Status::Code::corrupt, "not a readable"},
        {"an empty file", "", Status::Code::corrupt, "empty file"},
        {"cut in half", good.substr(0, good.size() / 2), Status::Code::corrupt, "not a readable"},
        {"a zip without a workbook", make_zip({{"a.txt", "x"}}), Status::Code::corrupt,
         "not an Excel workbook"},
        {"sheet XML not well-formed", sheet_with("<worksheet><sheetData><row>"),
         Status::Code::corrupt, "not well-formed"},
        {"a DOCTYPE", sheet_with("<!DOCTYPE x [<!ENTITY a \"b\">]><worksheet/>"),
         Status::Code::corrupt, "document type"},
        {"a shared string that is not there",
         sheet_with("<worksheet><sheetData><row><c t=\"s\"><v>5</v></c></row></sheetData>"
                    "</worksheet>"),
         Status::Code::corrupt, "shared string 5"},
        {"a row number beyond a sheet",
         sheet_with("<worksheet><sheetData><row r=\"1048577\"/></sheetData></worksheet>"),
         Status::Code::corrupt, "row number"},
        {"a column beyond a sheet",
         sheet_with("<worksheet><sheetData><row><c r=\"XFE1\"><v>1</v></c></row></sheetData>"
                    "</worksheet>"),
         Status::Code::corrupt, "columns"},
        {"one cell written over and over",
         sheet_with("<worksheet><sheetData><row>" + [] {
             std::string cells;
             // Seventeen thousand cells that all claim A1 must run into a limit the reader keeps
             // per row. The refusal names the row, not the cell.
             for (int i = 0; i < 17000; ++i) cells += "<c r=\"A1\"><v>1</v></c>";
             return cells;
         }() + "</row></sheetData></worksheet>"),
         Status::Code::limit_exceeded, "row 1"},
        {"a sheet whose part is missing",
         make_zip({package_parts({{"S", ""}})[0], package_parts({{"S", ""}})[1],
                   package_parts({{"S", ""}})[2]}),
         Status::Code::corrupt, "no such part"},
    };
    for (const DamageCase& c : cases) {
        std::unique_ptr<XlsxWorkbook> book;
        Status status = XlsxWorkbook::open_memory(c.bytes, "bad.xlsx", book);
        TableDump dump;
        // A Status is true only when it is ok, so a case is read only if opening succeeds. The
        // expected fault may come from either step, and either way the message must name the file.
        if (status) status = read_sheet(*book, "S", false, dump);
        EXPECT_EQ(status.code(), c.code) << c.what << ": " << status.to_string();
        EXPECT_NE(status.message().find(c.message_part), std::string::npos)
            << c.what << ": " << status.message();
        EXPECT_NE(status.message().find("bad.xlsx"), std::string::npos) << c.what;
    }
}

// The first reading of a sheet parses it a second time on another thread, keeping rows for the
// reading after the rewind up to a bound. Whatever it kept (nothing, the rows of a first piece,
// a varying share, all), the rows read are the sheet's, in order, and so on every later reading;
// also when no thread can be had, or the second parse runs out of memory.
TEST(XlsxRead, RowsParsedAheadOnASecondThreadAreTheSheetsRows) {
    std::string data;
    for (int i = 1; i <= 3000; ++i) {
        // Rows 1001 to 1010 are not written, so the part holds 2990 row elements but the table has
        // 3000 rows, with ten rows of nulls in the gap.
        if (i > 1000 && i <= 1010) continue;   // empty rows inside the table: rows of Nulls
        const std::string r = std::to_string(i);
        data += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>" + std::to_string(i % 3) +
                "</v></c><c r=\"B" + r + "\"><v>" + r + "</v></c><c r=\"C" + r +
                "\" t=\"inlineStr\"><is><t>row " + r + "</t></is></c></row>";
    }
    std::unique_ptr<ZipPackage> package;
    ASSERT_TRUE(ZipPackage::open_memory(
        make_zip(package_parts({{"S", data}}, {{"xl/sharedStrings.xml", kSharedStrings}})),
        "book.xlsx", package));
    CellContext context;
    // The cells take their shared strings from this context, not from the package's part. With i %
    // 3 as the index, row 1 reads "rich text", row 3000 reads "plain", and table row 1005 (sheet
    // row 1006) falls in the gap.
    context.shared_strings = {"plain", "rich text", "line\rbreak"};
    const std::vector<std::string> expected_at = {"rich text|1|row 1", "-|-|-",
                                                  "plain|3000|row 3000"};
    for (const std::optional<TaskFault> fault : kTaskFaults) {
        SCOPED_TRACE(task_fault_name(fault));
        std::optional<ScopedTaskFault> injected;
        // Each fault, including none when the entry is empty, is injected for all the bounds
        // below. This covers reading with no thread for the second parse and with that parse
        // running out of memory.
        if (fault) injected.emplace(*fault);
        // The bounds run from keeping no rows at all, through keeping part of the sheet, up to the
        // reader's default bound.
        for (const size_t bound : {size_t(0), size_t(100) << 10, size_t(300) << 10, kEarlyRowsBytes}) {
            std::unique_ptr<sheet::CellSource> cells = make_sheet_cells(
                nullptr, *package, context, "xl/worksheets/sheet1.xml", "S", bound);
            // The raw pointer is kept because the cells are moved into the table. It is valid only
            // while the table lives, which covers the third reading below.
            sheet::CellSource* source = cells.get();
            std::unique_ptr<TableReader> table;
            ASSERT_TRUE(sheet::open_sheet_table(std::move(cells), sheet::SheetOptions{false, false},
                                                table));
            TableDump dump;
            ASSERT_TRUE(testing::read_all(*table, dump)) << bound;
            ASSERT_EQ(dump.rows.size(), 3000u) << bound;
            std::vector<std::string> seen;
            for (const size_t at : {size_t(0), size_t(1005), size_t(2999)})
                seen.push_back(row_text(dump.rows[at]));
            EXPECT_EQ(seen, expected_at) << bound;
            for (size_t i = 0; i < dump.rows.size(); ++i) {
                if (i >= 1000 && i < 1010) continue;
                // Column B holds each row's sheet number, so table row i must hold i + 1 outside
                // the gap.
                ASSERT_EQ(dump.rows[i][1], Value::real(double(i + 1))) << bound << " row " << i;
            }
            // A third reading parses the part whole again.
            ASSERT_TRUE(source->rewind());
            sheet::SheetRow row;
            bool has_row = true;
            size_t rows = 0;
            while (has_row) {
                ASSERT_TRUE(source->next_row(row, has_row));
                if (!has_row) break;
                // The source gives only the rows written in the part, with their zero-based sheet
                // index. The index therefore jumps by 10 after index 999, and only 2990 rows come
                // back.
                EXPECT_EQ(row.index, rows < 1000 ? rows : rows + 10) << bound;
                ++rows;
            }
            EXPECT_EQ(rows, 2990u) << bound;
        }
    }
}

TEST(XlsxRead, ZipBombIsRefusedBeforeItIsInflated) {
    // 70 MiB of one letter deflates about 1000:1.
    std::string huge(size_t(70) << 20, 'a');
    const std::string bytes = make_zip(package_parts({{"S", ""}}, {{"xl/worksheets/sheet1.xml", huge}}));
    // The 70 MiB text is freed before reading, so only the compressed package stays in memory.
    huge.clear();
    huge.shrink_to_fit();
    std::unique_ptr<XlsxWorkbook> book;
    // Opening and finding the sheet succeed. The refusal comes at the first row, when the sheet
    // part would be inflated.
    ASSERT_TRUE(XlsxWorkbook::open_memory(bytes, "bomb.xlsx", book));
    std::unique_ptr<sheet::CellSource> cells;
    ASSERT_TRUE(book->open_sheet("S", cells));
    sheet::SheetRow row;
    bool has_row = false;
    Status status = cells->next_row(row, has_row);
    EXPECT_EQ(status.code(), Status::Code::corrupt) << status.to_string();
    EXPECT_NE(status.message().find("zip bomb"), std::string::npos) << status.message();
}

// expat parses a token only when it has all of it, reading it again from its start at every
// feed: a long comment, attribute value or element name once cost time growing with the square of
// its length (a 470 KB file, 60 s). Such a token is read in growing pieces up to a bound, and
// refused beyond it.
TEST(XlsxRead, ALongXmlTokenIsReadUpToItsBoundAndRefusedBeyondIt) {
    const size_t bound = size_t(XmlStream::kMaxToken);
    auto sheet_with = [](const std::string& token) {
        return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
               token + "<sheetData><row r=\"1\"><c><v>7</v></c></row></sheetData></worksheet>";
    };
    // The filler is 64 KiB under the bound, leaving room for the markup around it, so these tokens
    // fit within the bound.
    const std::string filler(bound - (64u << 10), 'x');
    const std::vector<std::pair<const char*, std::string>> within = {
        {"a comment", "<!--" + filler + "-->"},
        {"an attribute value", "<sheetPr codeName=\"" + filler + "\"/>"},
    };
    for (const auto& [what, token] : within) {
        TableDump dump;
        const Status status = read_only_sheet("", dump, {{"xl/worksheets/sheet1.xml", sheet_with(token)}});
        ASSERT_TRUE(status) << what << ": " << status.to_string();
        ASSERT_EQ(dump.rows.size(), 1u) << what;
        EXPECT_EQ(row_text(dump.rows[0]), "7") << what;
    }
    // This is 1 MiB past the bound, so each token must be refused, including an element name,
    // which has no test within the bound.
    const std::string beyond(bound + (1u << 20), 'y');
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"a comment", "<!--" + beyond + "-->"},
        {"an attribute value", "<sheetPr codeName=\"" + beyond + "\"/>"},
        {"an element name", "<" + beyond + "/>"},
    };
    for (const auto& [what, token] : refused) {
        TableDump dump;
        const Status status = read_only_sheet("", dump, {{"xl/worksheets/sheet1.xml", sheet_with(token)}});
        EXPECT_EQ(status.code(), Status::Code::limit_exceeded) << what << ": " << status.to_string();
        EXPECT_NE(status.message().find("longer than 4 MB"), std::string::npos) << status.message();
        EXPECT_NE(status.message().find("book.xlsx"), std::string::npos) << status.message();
    }
}

// An entry declaring 0xFFFFFFFF bytes points to a ZIP64 record the archive does not have; libzip
// answers "no such file", which was passed on as "does not exist" of a file that is there.
TEST(XlsxRead, AnEntryWithAFalseZip64SizeIsDamagedNotMissing) {
    std::string bytes = make_zip(package_parts({{"S", "<row r=\"1\"><c><v>1</v></c></row>"}}));
    // This is the first central directory header's signature. Under the ZIP format, offset 24 from
    // it holds that entry's 32-bit uncompressed size, and all ones there means the real size is in
    // a ZIP64 record.
    const size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    bytes.replace(central + 24, 4, "\xFF\xFF\xFF\xFF");
    const testing_support::ScratchFolder folder("tabulon-xlsx-zip64");
    const std::string path = (folder / "lying.xlsx").string();
    testing::write_file(path, bytes);
    std::unique_ptr<XlsxWorkbook> book;
    // Reading from a file and from memory must both call the archive damaged, naming it.
    for (const Status& status : {XlsxWorkbook::open_file(path, book),
                                 XlsxWorkbook::open_memory(bytes, "lying.xlsx", book)}) {
        EXPECT_EQ(status.code(), Status::Code::corrupt) << status.to_string();
        EXPECT_NE(status.message().find("lying.xlsx is damaged"), std::string::npos) << status.message();
    }
    // A path that truly does not exist still gets not_found, so the damaged case is told apart
    // from a missing file.
    const Status missing = XlsxWorkbook::open_file(path + ".none", book);
    EXPECT_EQ(missing.code(), Status::Code::not_found) << missing.to_string();
    EXPECT_NE(missing.message().find("does not exist"), std::string::npos) << missing.message();
}

TEST(XlsxStyles, DateFormatCodes) {
    // A code is a date only where a date or time letter stands outside quotes, escapes and
    // brackets. So "\\d0", "0;\"m\"" and the bracketed locale or currency prefix are not dates,
    // while "[h]:mm" for elapsed hours is.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"yyyy/m/d", true},          {"[$-804]yyyy\"年\"m\"月\"d\"日\"", true},
        {"h:mm:ss AM/PM", true},     {"[h]:mm", true},      {"mm:ss.0", true},
        {"General", false},          {"0.00", false},       {"[Red]0.00", false},
        {"\"days\" 0", false},       {"0.00E+00", false},   {"#,##0_);[Red](#,##0)", false},
        {"\\d0", false},             {"@", false},          {"[$¥-804]#,##0.00", false},
        {"0;\"m\"", false},
    };
    for (const auto& [code, is_date] : cases) EXPECT_EQ(is_date_format_code(code), is_date) << code;
    // Built-in ids 14, 22 and 31 are dates. Id 0 (General) and id 49 (text) are not.
    EXPECT_TRUE(is_builtin_date_format(14));
    EXPECT_TRUE(is_builtin_date_format(22));
    EXPECT_TRUE(is_builtin_date_format(31));
    EXPECT_FALSE(is_builtin_date_format(0));
    EXPECT_FALSE(is_builtin_date_format(49));
}

}  // namespace
}  // namespace tabulon::xlsx
