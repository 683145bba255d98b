/*
 * Packs the change report into an xlsx zip archive. write_report_package opens the target, adds
 * five XML parts generated as in-memory strings, then adds each finished sheet's temporary file as
 * xl/worksheets/sheetN.xml, and closes the archive. Sheet i is named sheet i in the content types,
 * is rId i in the workbook relationships and has sheetId and r:id i in workbook.xml, so all three
 * are built from the same sheets vector in the same order. The order of the styles part's cellXfs
 * is fixed, because the sheet stream refers to those formats by index.
 */
#include "diff/xlsx_report_package.h"

#include <zip.h>

#include <memory>

#include "formats/xlsx/xml_text_writer.h"

namespace tabulon::diff {
namespace {

constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kOfficeRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Only the sheet parts get an explicit deflate level; the small text parts keep libzip's default
// compression.
constexpr int kSheetDeflateLevel = 5;

// The rels and xml extensions are covered by Default entries, so only the workbook, the styles
// part and each sheet need an Override; with zero sheets the loop adds none.
std::string content_types_xml(size_t sheet_count) {
    std::string x = kXmlHead;
    x += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    // Numbered from 1, matching the names that add_sheet_part gives the sheets.
    for (size_t i = 1; i <= sheet_count; ++i)
        x += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    return x + "</Types>";
}

std::string root_relationships_xml() {
    return std::string(kXmlHead) + "<Relationships xmlns=\"" + kRelationships + "\">" +
           "<Relationship Id=\"rId1\" Type=\"" + kOfficeRelationships +
           "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
}

// rId1.. are the sheets in order, the styles part comes after them.
std::string workbook_relationships_xml(size_t sheet_count) {
    std::string x = std::string(kXmlHead) + "<Relationships xmlns=\"" + kRelationships + "\">";
    for (size_t i = 1; i <= sheet_count; ++i)
        x += "<Relationship Id=\"rId" + std::to_string(i) + "\" Type=\"" + kOfficeRelationships +
             "/worksheet\" Target=\"worksheets/sheet" + std::to_string(i) + ".xml\"/>";
    // The styles part takes the first id after the sheets, so it cannot collide with one: three
    // sheets use rId1..rId3 and styles gets rId4.
    x += "<Relationship Id=\"rId" + std::to_string(sheet_count + 1) + "\" Type=\"" +
         kOfficeRelationships + "/styles\" Target=\"styles.xml\"/>";
    return x + "</Relationships>";
}

// Used as the handle's deleter, so any early return throws the archive away without writing it.
struct ZipDiscard {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

// Takes the text of the archive's last error, so it is only meaningful right after a libzip call
// on z has failed.
Status zip_failure(zip_t* z, const std::string& target) {
    return Status::io_error("cannot write " + target + ": " + zip_strerror(z));
}

// The archive keeps a pointer to text until it is closed: texts live in the caller's list.
Status add_text_part(zip_t* z, const std::string& name, const std::string& text,
                     const std::string& target) {
    // A freep of 0 means libzip never frees the string itself.
    zip_source_t* source = zip_source_buffer(z, text.data(), text.size(), 0);
    if (!source) return zip_failure(z, target);
    // When the add fails, the source still belongs to the caller and must be freed here.
    if (zip_file_add(z, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        return zip_failure(z, target);
    }
    return Status::ok();
}

Status add_sheet_part(zip_t* z, size_t number, FinishedSheet& sheet, const std::string& target) {
    // Start 0 and length -1 take the whole file as the part's content.
    zip_source_t* source = zip_source_filep(z, sheet.body.get(), 0, -1);
    if (!source) return zip_failure(z, target);
    sheet.body.release();  // the source owns the file now
    const std::string name = "xl/worksheets/sheet" + std::to_string(number) + ".xml";
    const zip_int64_t index = zip_file_add(z, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    // Freeing the source here also disposes of the file it now owns, since the body has already
    // been released.
    if (index < 0) {
        zip_source_free(source);
        return zip_failure(z, target);
    }
    // The level applies when zip_close compresses the part.
    zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, kSheetDeflateLevel);
    return Status::ok();
}

}  // namespace

// cellXfs are written as three unfilled formats (plain, date, date-time), then the same three with
// the yellow fill, then the bold heading, giving indices 0-2, 3-5 and 6. The first two fills are
// the pair a spreadsheet expects at fillId 0 and 1, so the yellow fill is fillId 2. Custom number
// formats take ids from 164 up.
std::string report_styles_xml() {
    const std::string font = "<sz val=\"11\"/><name val=\"宋体\"/><family val=\"2\"/><charset val=\"134\"/>";
    const std::string fill = "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFFF00\"/>"
                             "<bgColor indexed=\"64\"/></patternFill></fill>";
    const std::string date = " numFmtId=\"164\" applyNumberFormat=\"1\"";
    const std::string date_time = " numFmtId=\"165\" applyNumberFormat=\"1\"";
    const std::string filled = " fillId=\"2\" applyFill=\"1\"";
    std::string x = std::string(kXmlHead) + "<styleSheet xmlns=\"" + kMain + "\">";
    x += "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\"/>"
         "<numFmt numFmtId=\"165\" formatCode=\"yyyy\\-mm\\-dd\\ hh:mm:ss\"/></numFmts>";
    x += "<fonts count=\"2\"><font>" + font + "</font><font><b/>" + font + "</font></fonts>";
    x += "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill>" + fill + "</fills>";
    x += "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>";
    x += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    x += "<cellXfs count=\"7\">";
    // The outer loop picks the fill and the inner loop the format, so unfilled date is index 1 and
    // filled date-time is index 5.
    for (const std::string& fill_part : {std::string(), filled})
        for (const std::string& format : {std::string(" numFmtId=\"0\""), date, date_time})
            x += "<xf" + format + " fontId=\"0\" borderId=\"0\" xfId=\"0\"" +
                 (fill_part.empty() ? std::string(" fillId=\"0\"") : fill_part) + "/>";
    x += "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>";
    x += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
         "</cellStyles></styleSheet>";
    return x;
}

// Each sheet name is escaped as an attribute; sheetId and r:id both come from its position,
// matching workbook_relationships_xml.
std::string report_workbook_xml(const std::vector<FinishedSheet>& sheets) {
    std::string x = std::string(kXmlHead) + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" +
                    kOfficeRelationships + "\"><sheets>";
    for (size_t i = 1; i <= sheets.size(); ++i)
        x += "<sheet name=\"" + xlsx::writer::xml_attribute(sheets[i - 1].name) + "\" sheetId=\"" +
             std::to_string(i) + "\" r:id=\"rId" + std::to_string(i) + "\"/>";
    return x + "</sheets></workbook>";
}

Status write_report_package(const std::string& target, std::vector<FinishedSheet>& sheets) {
    int error = 0;
    // ZIP_TRUNCATE means none of an existing archive's entries are kept in the new one.
    ZipHandle z(zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!z) {
        // Opening failed, so there is no archive to ask; the error code is turned into text
        // through a temporary zip_error_t.
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const std::string why = zip_error_strerror(&e);
        zip_error_fini(&e);
        return Status::io_error("cannot write " + target + ": " + why);
    }
    // These strings must outlive zip_close, because the text sources only point into them.
    const std::vector<std::pair<std::string, std::string>> parts{
        {"[Content_Types].xml", content_types_xml(sheets.size())},
        {"_rels/.rels", root_relationships_xml()},
        {"xl/workbook.xml", report_workbook_xml(sheets)},
        {"xl/_rels/workbook.xml.rels", workbook_relationships_xml(sheets.size())},
        {"xl/styles.xml", report_styles_xml()}};
    for (const auto& [name, text] : parts)
        TABULON_RETURN_IF_ERROR(add_text_part(z.get(), name, text, target));
    // Each sheet's file passes to the archive here; if one fails midway, the handle discards the
    // whole archive.
    for (size_t i = 0; i < sheets.size(); ++i)
        TABULON_RETURN_IF_ERROR(add_sheet_part(z.get(), i + 1, sheets[i], target));
    // On failure the archive handle is still valid, so its error is read before the deleter
    // discards it. On success zip_close has already freed the handle, and release stops it from
    // being freed a second time.
    if (zip_close(z.get()) != 0) return zip_failure(z.get(), target);
    z.release();
    return Status::ok();
}

}  // namespace tabulon::diff
