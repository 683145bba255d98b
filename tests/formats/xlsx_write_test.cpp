/*
 * Unit tests for the xlsx writer: cleaning and comparing sheet names, escaping XML text,
 * formatting numbers and column letters, converting dates to serials, writing sheet XML, editing
 * package XML, the embedded blank workbook, and add_sheet on new, blank, foreign, damaged and
 * oversized packages. Tests read packages back through entries(), which loads every zip part into
 * a map, and build odd packages by hand with make_zip. CountingTable supplies generated rows, and
 * FailingTable stops with an error part way through. Each test gets its own TempDir, so files
 * never carry over from one test to the next.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/scratch_folder.h"
#include "formats/support/external_readers.h"
#include "formats/support/xml_outline.h"
#include "formats/xlsx/blank_workbook.h"
#include "formats/xlsx/blank_workbook_writer.h"
#include "formats/xlsx/export_sheet_name.h"
#include "formats/xlsx/package_editor.h"
#include "formats/xlsx/package_xml_scan.h"
#include "formats/xlsx/sheet_xml_writer.h"
#include "formats/xlsx/xlsx_writer.h"
#include "formats/xlsx/xml_text_writer.h"

namespace tabulon::xlsx {
namespace {

using namespace writer;

namespace fs = std::filesystem;
using excel_write_test::read_file;

// Rows made on demand: column i of row r holds r * 10 + i.
class CountingTable : public TableReader {
public:
    // Each column is named c0, c1, … and typed Long, so the column count alone sets how wide a
    // sheet add_sheet is asked to write.
    CountingTable(int columns, int64_t rows) : rows_(rows) {
        for (int i = 0; i < columns; ++i) fields_.push_back({"c" + std::to_string(i), FieldType::Long});
    }
    const std::vector<Field>& fields() const override { return fields_; }
    // Row indexes start at 0: for the third row (at_ = 2), column 1 holds 2 * 10 + 1 = 21. Once
    // at_ reaches rows_, has_row is false and the status is still ok.
    Status next(Row& row, bool& has_row) override {
        has_row = at_ < rows_;
        if (!has_row) return Status::ok();
        // The row is resized to the field count on every call, so a Row the caller reuses never
        // keeps cells from an earlier, wider row.
        row.assign(fields_.size(), Value());
        for (size_t i = 0; i < fields_.size(); ++i) row[i] = Value::integer(at_ * 10 + int64_t(i));
        ++at_;
        return Status::ok();
    }

private:
    std::vector<Field> fields_;
    int64_t rows_, at_ = 0;
};

struct TempDir {
    // folder is declared before path, so path is taken from a folder that already exists.
    testing_support::ScratchFolder folder{"tabulon-xlsxw"};
    std::string path = folder.path().string();
    std::string file(const std::string& name) const { return path + "/" + name; }
};

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every entry of a zip file: name → content.
std::map<std::string, std::string> entries(const std::string& path) {
    std::map<std::string, std::string> out;
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // The buffer is sized to the uncompressed size that zip_stat reports.
        std::string data(st.size, '\0');
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out[st.name] = data;
    }
    // The archive was opened read-only, so it is discarded rather than closed, and nothing is
    // written back.
    zip_discard(z);
    return out;
}

TEST(XlsxExportSheetName, ForbiddenCharactersAndLength) {
    struct Case { std::string in, out; };
    const Case cases[] = {
        {"表一中不含表二数", "表一中不含表二数"},
        {"a:b\\c/d?e*f[g]h", "abcdefgh"},
        {"'quoted'", "quoted"},
        {std::string(40, 'x'), std::string(31, 'x')},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三", "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一"},
        {std::string(30, 'a') + "😀", std::string(30, 'a')},  // a surrogate pair would make 32
        {std::string(30, 'a') + "'b", std::string(30, 'a')},  // cut leaves a final apostrophe
        {":/?*[]", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(export_sheet_name(c.in), c.out) << c.in;
}

TEST(XlsxExportSheetName, ComparedWithoutCase) {
    // Case is ignored beyond ASCII as well (Ä and ä match), and names of different lengths never
    // match.
    EXPECT_TRUE(same_sheet_name("Sheet1", "SHEET1"));
    EXPECT_TRUE(same_sheet_name("Ärger", "äRGER"));
    EXPECT_TRUE(same_sheet_name("表一", "表一"));
    EXPECT_FALSE(same_sheet_name("表一", "表二"));
    EXPECT_FALSE(same_sheet_name("a", "ab"));
}

TEST(XlsxXmlText, EscapesAndRemovesWhatXmlCannotCarry) {
    struct Case { std::string in, text, attribute; };
    // Quotes are escaped only in attributes. CR becomes &#13; in both, while LF and tab stay
    // literal in text but become entities in attributes. Control characters and U+FFFE are
    // dropped, and an invalid byte becomes U+FFFD. In text, a full _xHHHH_ sequence gets a _x005F_
    // prefix so readers keep it literal; _x12_ is not full, so it stays as it is, and attributes
    // are left alone.
    const Case cases[] = {
        {"a&b<c>d", "a&amp;b&lt;c&gt;d", "a&amp;b&lt;c&gt;d"},
        {"say \"hi\"", "say \"hi\"", "say &quot;hi&quot;"},
        {"x\x01y\x1Fz", "xyz", "xyz"},
        {"a\r\nb\tc", "a&#13;\nb\tc", "a&#13;&#10;b&#9;c"},
        {"_x0041_ and _x12_", "_x005F_x0041_ and _x12_", "_x0041_ and _x12_"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte", "bad \xEF\xBF\xBD byte"},
        {"\xEF\xBF\xBE", "", ""},  // U+FFFE is not an XML character
        {"中文", "中文", "中文"},
    };
    for (const Case& c : cases) {
        std::string text, attribute;
        append_xml_text(text, c.in);
        append_xml_attribute(attribute, c.in);
        EXPECT_EQ(text, c.text) << c.in;
        EXPECT_EQ(attribute, c.attribute) << c.in;
    }
}

TEST(XlsxXmlText, NumbersAndColumnLetters) {
    struct Num { double v; const char* text; };
    // Numbers use the shortest form that reads back exactly, as with 0.1 and the 16 digits of 1/3,
    // with an exponent for large magnitudes.
    for (const Num& n : {Num{1.5, "1.5"}, Num{0.1, "0.1"}, Num{-2e20, "-2e+20"}, Num{45000, "45000"},
                         Num{1.0 / 3, "0.3333333333333333"}}) {
        std::string s;
        append_number(s, n.v);
        EXPECT_EQ(s, n.text);
    }
    struct Col { int index; const char* letters; };
    // Letters count in base 26 with no zero digit: 26 is AA, 701 = 26 + 26 * 26 - 1 is ZZ, 702 is
    // AAA, and 16383 is XFD, the last column a sheet can hold.
    for (const Col& c : {Col{0, "A"}, Col{25, "Z"}, Col{26, "AA"}, Col{701, "ZZ"}, Col{702, "AAA"},
                         Col{16383, "XFD"}})
        EXPECT_EQ(column_letters(c.index), c.letters);
}

TEST(XlsxDates, OleDayNumbersBecomeExcelSerials) {
    struct Case { double ole; bool date1904; double excel; };
    // Excel's 1900 system has a day 60 for a 29 February 1900, so from OLE day 61 on the serials
    // match, while whole days below that shift down by one (60 gives 59, 2 gives 1). A time alone,
    // below one day, stays as it is. The 1904 system subtracts 1462: 45000 gives 43538.
    const Case cases[] = {
        {45000.75, false, 45000.75},  // 2023-03-15 18:00
        {61, false, 61},              // 1900-03-01
        {60, false, 59},              // 1900-02-28: Excel counts a 29 February 1900
        {2, false, 1},                // 1900-01-01
        {0.5, false, 0.5},            // a time of day alone
        {45000, true, 43538},
    };
    for (const Case& c : cases) EXPECT_EQ(excel_serial(c.ole, c.date1904), c.excel) << c.ole;
}

TEST(XlsxSheetXml, PartForEachKindOfValue) {
    // Covers each field type: the null cells A3 and E3 and the blob in the Double column (B3) are
    // left out of the XML, YesNo -1 and 0 become t="b" with 1 and 0, the leading space in A2 gets
    // xml:space="preserve", and the header row is written as inline strings.
    MemoryTable t({{"名", FieldType::Text}, {"n", FieldType::Double}, {"d", FieldType::DateTime},
                   {"b", FieldType::YesNo}, {"i", FieldType::Long}},
                  {{Value::text(" a&b"), Value::real(1.5), Value::real(45000), Value::integer(-1),
                    Value::integer(7)},
                   {Value::null(), Value::blob("x"), Value::real(45000.75), Value::integer(0),
                    Value::null()}});
    std::FILE* f = std::tmpfile();
    // As the expected XML shows, 2 and 3 are the style indexes given to whole-day dates (C2) and
    // to dates with a time (C3); only the date-time column gets a custom width.
    ASSERT_TRUE(write_sheet_xml(t, {2, 3, false}, f, "test"));
    // After writing, the stream sits at its end, so ftell gives the byte count; rewind is needed
    // before reading the part back.
    std::string xml(static_cast<size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    ASSERT_EQ(std::fread(xml.data(), 1, xml.size(), f), xml.size());
    std::fclose(f);
    // Checked on its own: the XML declaration must begin at byte zero of the part.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0), 0u);
    EXPECT_EQ(testing::xml_outline(xml), testing::xml_outline(
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
              "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
              "<dimension ref=\"A1:E3\"        /><sheetViews><sheetView workbookViewId=\"0\"/>"
              "</sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>"
              "<cols><col min=\"3\" max=\"3\" width=\"20.625\" customWidth=\"1\"/></cols><sheetData>"
              "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名</t></is></c>"
              "<c r=\"B1\" t=\"inlineStr\"><is><t>n</t></is></c><c r=\"C1\" t=\"inlineStr\"><is><t>d</t></is></c>"
              "<c r=\"D1\" t=\"inlineStr\"><is><t>b</t></is></c><c r=\"E1\" t=\"inlineStr\"><is><t>i</t></is></c></row>"
              "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> a&amp;b</t></is></c>"
              "<c r=\"B2\"><v>1.5</v></c><c r=\"C2\" s=\"2\"><v>45000</v></c><c r=\"D2\" t=\"b\"><v>1</v></c>"
              "<c r=\"E2\"><v>7</v></c></row>"
              "<row r=\"3\"><c r=\"C3\" s=\"3\"><v>45000.75</v></c><c r=\"D3\" t=\"b\"><v>0</v></c></row>"
              "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
              "header=\"0.3\" footer=\"0.3\"/></worksheet>"));
}

TEST(XlsxPackageXml, TagAttributesAndTargets) {
    // An existing attribute is changed in place, keeping its quote style and spacing, and a
    // missing one is added before ">" or "/>"; "count=" inside another attribute's value does not
    // count as the attribute.
    EXPECT_EQ(set_tag_attribute("<cellXfs count=\"2\">", "count", "4"), "<cellXfs count=\"4\">");
    EXPECT_EQ(set_tag_attribute("<x:cellXfs  count = '2' >", "count", "4"), "<x:cellXfs  count = '4' >");
    EXPECT_EQ(set_tag_attribute("<numFmts>", "count", "1"), "<numFmts count=\"1\">");
    EXPECT_EQ(set_tag_attribute("<v a=\"count=1\"/>", "count", "1"), "<v a=\"count=1\" count=\"1\"/>");
    // Targets resolve from the source part's folder: a leading "/" means the package root, ".."
    // climbs one folder, "./" is dropped, and an empty source part means the root itself.
    EXPECT_EQ(resolve_target("xl/workbook.xml", "worksheets/sheet1.xml"), "xl/worksheets/sheet1.xml");
    EXPECT_EQ(resolve_target("xl/workbook.xml", "/xl/styles.xml"), "xl/styles.xml");
    EXPECT_EQ(resolve_target("xl/workbook.xml", "../docProps/app.xml"), "docProps/app.xml");
    EXPECT_EQ(resolve_target("", "./xl/workbook.xml"), "xl/workbook.xml");
}

TEST(XlsxBlankWorkbook, OneSheetWithFixedTimestamps) {
    const std::string& image = blank_workbook_image();
    ASSERT_GT(image.size(), 1000u);
    // "PK" is the zip signature.
    EXPECT_EQ(image.substr(0, 2), "PK");
    TempDir dir;
    write_file(dir.file("blank.xlsx"), image);
    auto parts = entries(dir.file("blank.xlsx"));
    EXPECT_NE(parts["xl/workbook.xml"].find("<sheet name=\"结果见表二\" sheetId=\"1\""),
              std::string::npos);
    EXPECT_NE(parts["xl/worksheets/sheet1.xml"].find("<mergeCell ref=\"A1:E4\"/>"), std::string::npos);
    EXPECT_NE(parts["xl/worksheets/sheet1.xml"].find("结果请见表二"), std::string::npos);
    EXPECT_NE(parts["xl/styles.xml"].find("builtinId=\"29\""), std::string::npos);
    int error = 0;
    zip_t* z = zip_open(dir.file("blank.xlsx").c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(z, nullptr);
    // Every entry must carry a timestamp in 2010, read in local time, so the image does not depend
    // on when it was built.
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        std::tm t{};
        localtime_r(&st.mtime, &t);
        EXPECT_EQ(t.tm_year + 1900, 2010) << st.name;
    }
    zip_discard(z);
}

TEST(XlsxBlankWorkbook, CheckedInImageIsWhatTheWriterBuilds) {
    std::string built = build_blank_workbook_image();
    ASSERT_FALSE(built.empty());
    // Building twice must give the same bytes.
    EXPECT_EQ(build_blank_workbook_image(), built);  // nothing depends on the clock
    const char* source = std::getenv("TABULON_SOURCE_DIR");
    if (source) {
        // Checked only when TABULON_SOURCE_DIR is set: the resource file must match what the
        // writer builds.
        EXPECT_EQ(read_file(std::string(source) + "/resources/blank_workbook.xlsx"), built);
    }
    // On a mismatch a fresh image is written to TABULON_BUILD_DIR, or to the current folder, so it
    // can be copied into resources.
    if (built != blank_workbook_image()) {
        const char* build = std::getenv("TABULON_BUILD_DIR");
        std::string fresh = std::string(build ? build : ".") + "/blank_workbook.xlsx";
        write_file(fresh, built);
        ADD_FAILURE() << "the embedded Blank workbook differs from what the writer builds; copy "
                      << fresh << " to resources/ and run resources/embed_blank_workbook.py";
    }
}

TEST(XlsxAddSheet, IntoTheBlankWorkbookKeepsItsPartsAndComesSecond) {
    TempDir dir;
    std::string path = dir.file("out.xlsx");
    write_file(path, blank_workbook_image());
    auto before = entries(path);
    MemoryTable t({{"日期", FieldType::DateTime}}, {{Value::real(45000)}});
    ASSERT_TRUE(add_sheet(path, "表一表二共有数", t));
    auto after = entries(path);
    // These parts must come through add_sheet byte for byte.
    for (const char* same : {"xl/theme/theme1.xml", "docProps/core.xml", "_rels/.rels"})
        EXPECT_EQ(after[same], before[same]) << same;
    // The note sheet stays as it was but for its tab, no longer selected: the workbook opens on
    // the result.
    std::string note = before["xl/worksheets/sheet1.xml"];
    const size_t selected = note.find("<sheetView tabSelected=\"1\"");
    ASSERT_NE(selected, std::string::npos) << note;
    // 26 is the length of "<sheetView tabSelected=\"1\"", so only the flag changes, and every
    // other byte of the note sheet must stay as it was.
    note.replace(selected, 26, "<sheetView tabSelected=\"0\"");
    EXPECT_EQ(after["xl/worksheets/sheet1.xml"], note);
    EXPECT_NE(after["xl/worksheets/sheet2.xml"].find("<sheetView tabSelected=\"1\" workbookViewId=\"0\"/>"),
              std::string::npos);
    const std::string& wb = after["xl/workbook.xml"];
    // activeTab counts from zero, so 1 is the added second sheet.
    EXPECT_NE(wb.find("windowHeight=\"9660\" activeTab=\"1\"/>"), std::string::npos) << wb;
    size_t first = wb.find("name=\"结果见表二\""), second = wb.find("name=\"表一表二共有数\" sheetId=\"2\"");
    ASSERT_NE(second, std::string::npos) << wb;
    EXPECT_LT(first, second);
    EXPECT_NE(after["[Content_Types].xml"].find("/xl/worksheets/sheet2.xml"), std::string::npos);
    EXPECT_NE(after["xl/_rels/workbook.xml.rels"].find("Target=\"worksheets/sheet2.xml\""),
              std::string::npos);
    // app.xml must list two sheets, with the new title last.
    EXPECT_NE(after["docProps/app.xml"].find("<vt:i4>2</vt:i4>"), std::string::npos);
    EXPECT_NE(after["docProps/app.xml"].find("<vt:lpstr>表一表二共有数</vt:lpstr></vt:vector>"),
              std::string::npos);
    // Row 1 holds the header, so the date lands in A2 with the whole-day date style 2.
    EXPECT_NE(after["xl/worksheets/sheet2.xml"].find("<c r=\"A2\" s=\"2\"><v>45000</v></c>"),
              std::string::npos);

    // A second sheet finds the date styles already there instead of adding more.
    MemoryTable t2({{"d", FieldType::DateTime}}, {{Value::real(1.25)}});
    // 1.25 is below OLE day 61 and has a time part, so it becomes 0.25 with the date-time style 3;
    // styles.xml must be left unchanged.
    Status s2 = add_sheet(path, "二", t2);
    ASSERT_TRUE(s2) << s2.to_string();
    auto third = entries(path);
    EXPECT_EQ(third["xl/styles.xml"], after["xl/styles.xml"]);
    EXPECT_NE(third["xl/worksheets/sheet3.xml"].find("s=\"3\"><v>0.25</v>"), std::string::npos);
}

TEST(XlsxAddSheet, NewPackageHasOnlyTheSheet) {
    TempDir dir;
    std::string path = dir.file("new.xlsx");
    MemoryTable t({{"a", FieldType::Text}}, {{Value::text("x")}});
    // "Sheet:1" is cleaned to "Sheet1"; a new package holds exactly six parts.
    ASSERT_TRUE(add_sheet(path, "Sheet:1", t));
    auto parts = entries(path);
    EXPECT_EQ(parts.size(), 6u);
    EXPECT_NE(parts["xl/workbook.xml"].find("<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId2\"/>"),
              std::string::npos) << parts["xl/workbook.xml"];
}

TEST(XlsxAddSheet, OneNineteenOFourWorkbookGetsShiftedSerials) {
    TempDir dir;
    std::string path = dir.file("1904.xlsx");
    MemoryTable empty({{"a", FieldType::Text}}, {});
    ASSERT_TRUE(add_sheet(path, "first", empty));
    // Turn the package into a 1904-system workbook with libzip, as a Mac Excel file would be.
    auto parts = entries(path);
    std::string wb = parts["xl/workbook.xml"];
    // 12 is the length of "<workbookPr ", so the attribute goes right after the element name; this
    // relies on add_sheet having written a workbookPr element.
    wb.replace(wb.find("<workbookPr "), 12, "<workbookPr date1904=\"1\" ");
    int error = 0;
    // Opened without ZIP_RDONLY so the part can be replaced; zip_close writes the archive back.
    zip_t* z = zip_open(path.c_str(), 0, &error);
    zip_file_add(z, "xl/workbook.xml", zip_source_buffer(z, wb.data(), wb.size(), 0), ZIP_FL_OVERWRITE);
    ASSERT_EQ(zip_close(z), 0);
    MemoryTable t({{"d", FieldType::DateTime}}, {{Value::real(45000)}});
    ASSERT_TRUE(add_sheet(path, "second", t));
    // With date1904 set, 45000 is stored as 45000 - 1462 = 43538.
    EXPECT_NE(entries(path)["xl/worksheets/sheet2.xml"].find("<v>43538</v>"), std::string::npos);
}

TEST(XlsxAddSheet, RefusalsLeaveTheFileAsItWas) {
    TempDir dir;
    std::string blank = dir.file("blank.xlsx"), junk = dir.file("junk.xlsx"),
                missing = dir.file("missing.xlsx");
    write_file(blank, blank_workbook_image());
    write_file(junk, "<html><body>not a workbook</body></html>");
    struct Case {
        std::string path, sheet;
        int columns;
        int64_t rows;
        Status::Code code;
    };
    // The order matters: "Data" is added first, so "DATA" then clashes with it. Limits apply
    // before anything is written: 16385 columns is one more than the 16384 a sheet allows, even
    // with no rows, and 1048576 rows plus a header is too many, even for a file that does not
    // exist. "[]" cleans to an empty name, a file that is not a zip is corrupt, and a missing
    // folder gives io_error.
    const Case cases[] = {
        {blank, "结果见表二", 1, 1, Status::Code::already_exists},
        {blank, "Data", 1, 1, Status::Code::ok},
        {blank, "DATA", 1, 1, Status::Code::already_exists},   // Excel ignores case
        {blank, "wide", 16385, 0, Status::Code::limit_exceeded},
        {blank, "long", 1, 1048576, Status::Code::limit_exceeded},  // + header row = 1,048,577
        {missing, "long", 1, 1048576, Status::Code::limit_exceeded},
        {blank, "[]", 1, 1, Status::Code::invalid_argument},
        {junk, "x", 1, 1, Status::Code::corrupt},
        {dir.file("no/such/folder.xlsx"), "x", 1, 1, Status::Code::io_error},
    };
    for (const Case& c : cases) {
        std::string before = read_file(c.path);
        CountingTable t(c.columns, c.rows);
        Status s = add_sheet(c.path, c.sheet, t);
        EXPECT_EQ(s.code(), c.code) << c.sheet << ": " << s.to_string();
        // A refused call must leave an existing file byte for byte as it was, with a message
        // saying why.
        if (c.code != Status::Code::ok && fs::exists(c.path)) {
            EXPECT_EQ(read_file(c.path), before) << c.sheet;
            EXPECT_FALSE(s.message().empty());
        }
    }
    EXPECT_FALSE(fs::exists(missing));
    // Only blank.xlsx and junk.xlsx may remain: no temporary files, and no missing.xlsx created by
    // the refused call.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);
}

TEST(XlsxAddSheet, FullSheetOfRowsFits) {
    TempDir dir;
    // 1048575 data rows plus the header make 1048576, exactly the most rows a sheet holds.
    CountingTable t(1, 1048575);
    ASSERT_TRUE(add_sheet(dir.file("full.xlsx"), "full", t));
    EXPECT_NE(entries(dir.file("full.xlsx"))["xl/worksheets/sheet1.xml"].find("<dimension ref=\"A1:A1048576\""),
              std::string::npos);
}

}  // namespace
}  // namespace tabulon::xlsx

namespace tabulon::xlsx {
namespace {

using namespace writer;

void make_zip(const std::string& path, const std::map<std::string, std::string>& parts) {
    int error = 0;
    // zip_source_buffer is given freep 0, so it does not own the data; the strings in parts must
    // outlive zip_close, which is where they are read.
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : parts) {
        zip_int64_t i = zip_file_add(z, name.c_str(), zip_source_buffer(z, data.data(), data.size(), 0), 0);
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 1);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// Overrides only the workbook and sheet1; there is no styles entry, so add_sheet has to add one.
const char* const kTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "</Types>";
// The target is absolute, exercising the leading-"/" case of resolve_target.
const char* const kRootRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"/xl/workbook.xml\"/>"
    "</Relationships>";
// The relationship Id is R1, not the usual rIdN form.
const char* const kWorkbookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"R1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"/xl/worksheets/sheet1.xml\"/>"
    "</Relationships>";
// As the Open XML SDK writes it: prefixed elements, no styles part.
const char* const kPrefixedWorkbook =
    "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:rel=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<x:sheets><x:sheet name=\"Data\" sheetId=\"7\" rel:id=\"R1\"/></x:sheets></x:workbook>";
// The existing sheet that add_sheet must leave as it is.
const char* const kSheet =
    "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<x:sheetData/></x:worksheet>";

TEST(XlsxAddSheet, PrefixedWorkbookWithoutStylesGetsMatchingElements) {
    TempDir dir;
    std::string path = dir.file("sdk.xlsx");
    make_zip(path, {{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRootRels},
                    {"xl/workbook.xml", kPrefixedWorkbook}, {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                    {"xl/worksheets/sheet1.xml", kSheet}});
    MemoryTable t({{"d", FieldType::DateTime}}, {{Value::real(45000)}});
    // "data" matches the existing "Data" when case is ignored.
    Status s = add_sheet(path, "data", t);
    EXPECT_EQ(s.code(), Status::Code::already_exists) << s.to_string();
    MemoryTable t2({{"d", FieldType::DateTime}}, {{Value::real(45000)}});
    ASSERT_TRUE(add_sheet(path, "结果", t2));
    auto parts = entries(path);
    // The new sheet uses the workbook's own x: and rel: prefixes and sheetId 8, one above the
    // existing 7.
    EXPECT_NE(parts["xl/workbook.xml"].find(
                  "<x:sheet name=\"结果\" sheetId=\"8\" rel:id=\"rId3\"/></x:sheets>"),
              std::string::npos)
        << parts["xl/workbook.xml"];
    EXPECT_NE(parts["xl/_rels/workbook.xml.rels"].find("Target=\"styles.xml\""), std::string::npos);
    EXPECT_NE(parts["[Content_Types].xml"].find("/xl/styles.xml"), std::string::npos);
    // A styles part is created from nothing, and the date cell gets its style index 1.
    EXPECT_NE(parts["xl/styles.xml"].find("<cellXfs count=\"3\">"), std::string::npos);
    EXPECT_EQ(parts["xl/worksheets/sheet1.xml"], kSheet);
    EXPECT_NE(parts["xl/worksheets/sheet2.xml"].find("<c r=\"A2\" s=\"1\"><v>45000</v>"),
              std::string::npos);
}

TEST(XlsxAddSheet, PartNamesCompareWithoutCase) {
    TempDir dir;
    std::string path = dir.file("case.xlsx");
    // Part names differ only in case from the relationship targets: XL/Workbook.xml must be found
    // through "/xl/workbook.xml" and updated under its stored name.
    make_zip(path, {{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRootRels},
                    {"XL/Workbook.xml", kPrefixedWorkbook}, {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                    {"xl/worksheets/Sheet2.xml", kSheet}});
    MemoryTable t({{"a", FieldType::Text}}, {{Value::text("x")}});
    ASSERT_TRUE(add_sheet(path, "新", t));
    auto parts = entries(path);
    EXPECT_EQ(parts.count("xl/workbook.xml"), 0u);
    EXPECT_NE(parts["XL/Workbook.xml"].find("name=\"新\""), std::string::npos);
    // Sheet2.xml already exists under another case, so the new part skips sheet2 and is written as
    // sheet3.
    EXPECT_EQ(parts["xl/worksheets/Sheet2.xml"], kSheet);  // the new sheet takes another name
    EXPECT_NE(parts["xl/worksheets/sheet3.xml"].find("<t>x</t>"), std::string::npos);
}

TEST(XlsxAddSheet, DamagedPackagesAreRefusedByName) {
    TempDir dir;
    struct Case { const char* name; std::map<std::string, std::string> parts; const char* says; };
    // Each package lacks or breaks one required part; the message must name that problem and the
    // file's path, and the file must stay untouched.
    const Case cases[] = {
        {"broken_workbook.xlsx",
         {{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRootRels},
          {"xl/workbook.xml", "<workbook><sheets></workbook>"}},
         "not well formed"},
        {"no_workbook.xlsx", {{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRootRels}},
         "missing workbook part"},
        {"no_relationships.xlsx", {{"[Content_Types].xml", kTypes}}, "no _rels/.rels"},
        {"no_content_types.xlsx",
         {{"_rels/.rels", kRootRels}, {"xl/workbook.xml", kPrefixedWorkbook},
          {"xl/_rels/workbook.xml.rels", kWorkbookRels}},
         "[Content_Types].xml"},
    };
    for (const Case& c : cases) {
        std::string path = dir.file(c.name);
        make_zip(path, c.parts);
        std::string before = read_file(path);
        MemoryTable t({{"a", FieldType::Text}}, {});
        Status s = add_sheet(path, "new", t);
        EXPECT_FALSE(s) << c.name;
        EXPECT_NE(s.message().find(c.says), std::string::npos) << s.to_string();
        EXPECT_NE(s.message().find(path), std::string::npos) << s.to_string();
        EXPECT_EQ(read_file(path), before) << c.name;
    }
}

TEST(XlsxAddSheet, OversizedPartIsNotInflated) {
    TempDir dir;
    std::string path = dir.file("bomb.xlsx");
    // 65 << 20 is 68,157,440 spaces, which deflate to under 1 MiB; add_sheet must refuse the part
    // as unsupported rather than inflate it.
    std::string huge = std::string("<x:workbook xmlns:x=\"a\"><x:sheets/>") + std::string(65u << 20, ' ') +
                       "</x:workbook>";
    make_zip(path, {{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRootRels}, {"xl/workbook.xml", huge}});
    EXPECT_LT(fs::file_size(path), 1u << 20);
    MemoryTable t({{"a", FieldType::Text}}, {});
    Status s = add_sheet(path, "new", t);
    EXPECT_EQ(s.code(), Status::Code::unsupported) << s.to_string();
}

}  // namespace
}  // namespace tabulon::xlsx

namespace tabulon::xlsx {
namespace {

using namespace writer;

// A source that fails part way, as a damaged source file does during an export.
class FailingTable : public TableReader {
public:
    const std::vector<Field>& fields() const override { return fields_; }
    Status next(Row& row, bool& has_row) override {
        // Calls 0 to 2 return a row; the fourth call, with at_ equal to 3, fails. There is no end
        // of rows, so only the failure stops the export.
        if (at_++ == 3) return Status::corrupt("damaged record in source.dbf");
        row = {Value::text("x")};
        has_row = true;
        return Status::ok();
    }

private:
    std::vector<Field> fields_{{"a", FieldType::Text}};
    int at_ = 0;
};

TEST(XlsxAddSheet, SourceFailurePassesThroughAndWritesNothing) {
    TempDir dir;
    std::string blank = dir.file("blank.xlsx");
    write_file(blank, blank_workbook_image());
    // Covers both an existing workbook and a new path: the source's code and message pass through
    // unchanged, the blank workbook keeps its bytes, and no new file is created.
    for (const std::string& path : {blank, dir.file("new.xlsx")}) {
        FailingTable t;
        Status s = add_sheet(path, "r", t);
        EXPECT_EQ(s.code(), Status::Code::corrupt);
        EXPECT_EQ(s.message(), "damaged record in source.dbf");
    }
    EXPECT_EQ(read_file(blank), blank_workbook_image());
    EXPECT_FALSE(fs::exists(dir.file("new.xlsx")));
}

}  // namespace
}  // namespace tabulon::xlsx
