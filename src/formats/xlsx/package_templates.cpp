/*
 * Builds the XML text of each part a fresh package starts with, as fixed strings, and returns them
 * in a PackageParts map keyed by archive name. new_package_parts gives the smallest set, and
 * blank_package_parts adds a theme and two document-property parts. The `blank` flag passed to
 * content_types, root_relationships and workbook_relationships makes their overrides and
 * relationships name exactly the parts put in the map. The workbook's <sheets> is left empty for
 * PackageEditor to fill, and blank_sheet_xml is a worksheet body whose cells rely on the styles in
 * blank_styles.
 */
#include "formats/xlsx/package_templates.h"

namespace tabulon::xlsx::writer {

namespace {

// Concatenated first into every part, so the declaration is always the part's first bytes.
constexpr const char* kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
// SpreadsheetML main namespace: the default namespace of the workbook, styles and worksheet parts
// built here.
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Transitional relationships namespace. Serves both as the xmlns:r of workbook and worksheet and
// as the stem of relationship Type URIs such as kRel + "/styles".
constexpr const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The two Defaults type every .rels and .xml part by extension, so only parts needing a more
// specific type get an Override. PartNames here carry a leading slash, while the map keys they
// match do not.
std::string content_types(bool blank) {
    std::string s = std::string(kDecl) +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    // Only blank_package_parts passes true, and it is the only caller that adds theme1.xml,
    // core.xml and app.xml, so these overrides never name a part absent from the map.
    if (blank)
        s += "<Override PartName=\"/xl/theme/theme1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
             "<Override PartName=\"/docProps/core.xml\" "
             "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
             "<Override PartName=\"/docProps/app.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>";
    return s + "</Types>";
}

// rId1 always targets the workbook as the officeDocument. Blank adds rId2 and rId3 for the
// property parts. The core-properties Type lives under the package namespace rather than kRel, so
// it is spelled out in full.
std::string root_relationships(bool blank) {
    std::string s = std::string(kDecl) +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/>";
    if (blank)
        s += "<Relationship Id=\"rId2\" "
             "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
             "core-properties\" Target=\"docProps/core.xml\"/>"
             "<Relationship Id=\"rId3\" Type=\"" + std::string(kRel) +
             "/extended-properties\" Target=\"docProps/app.xml\"/>";
    return s + "</Relationships>";
}

// Targets are relative to the workbook's folder, so "styles.xml" means xl/styles.xml. Ids rId1
// and, for blank, rId2 are taken, and a sheet relationship added later needs an Id distinct from
// them.
std::string workbook_relationships(bool blank) {
    std::string s = std::string(kDecl) +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + kRel + "/styles\" Target=\"styles.xml\"/>";
    if (blank)
        s += "<Relationship Id=\"rId2\" Type=\"" + std::string(kRel) +
             "/theme\" Target=\"theme/theme1.xml\"/>";
    return s + "</Relationships>";
}

// <sheets> is written as an empty element pair, leaving a place to splice <sheet> entries. The
// workbookView carries no activeTab, so the first sheet is the active one until set_tag_attribute
// adds the attribute.
std::string workbook() {
    return std::string(kDecl) + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\">"
           "<workbookPr defaultThemeVersion=\"124226\"/>"
           "<bookViews><workbookView xWindow=\"240\" yWindow=\"15\" windowWidth=\"16095\" "
           "windowHeight=\"9660\"/></bookViews>"
           "<sheets></sheets><calcPr calcId=\"124519\"/></workbook>";
}

// The single border at borderId 0, with every side empty, which every xf in both stylesheets
// refers to.
constexpr const char* kBorders =
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>";

// One font and the two leading fills (none, gray125), then a single cellXfs entry, so only style
// index 0 exists. There is no numFmts element, which leaves date formats to be added by
// PackageEditor::date_styles. Each count attribute equals the number of children written and must
// change with them.
std::string minimal_styles() {
    return std::string(kDecl) + "<styleSheet xmlns=\"" + kMain + "\">"
           "<fonts count=\"1\"><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"宋体\"/>"
           "<family val=\"2\"/><charset val=\"134\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>" + kBorders +
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
           "</cellStyleXfs>"
           "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
           "xfId=\"0\"/></cellXfs>"
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
           "</cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
}

// Font 1 is white (theme colour 0, lt1) 11-point 宋体; fill 2 is solid accent 1 (theme colour 4).
std::string blank_styles() {
    // cellXfs 1 references font 1, fill 2 and cellStyleXfs 1, and the Accent1 cellStyle points at
    // that same cellStyleXfs entry. blank_sheet_xml's s="1" cells depend on this index, so entries
    // must not be reordered, and counts must track any addition.
    return std::string(kDecl) + "<styleSheet xmlns=\"" + kMain + "\">"
           "<fonts count=\"2\">"
           "<font><sz val=\"11\"/><color theme=\"1\"/><name val=\"宋体\"/><family val=\"2\"/>"
           "<charset val=\"134\"/><scheme val=\"minor\"/></font>"
           "<font><sz val=\"11\"/><color theme=\"0\"/><name val=\"宋体\"/><family val=\"2\"/>"
           "<charset val=\"134\"/><scheme val=\"minor\"/></font></fonts>"
           "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill>"
           "<fill><patternFill patternType=\"solid\"><fgColor theme=\"4\"/><bgColor indexed=\"64\"/>"
           "</patternFill></fill></fills>" + kBorders +
           "<cellStyleXfs count=\"2\">"
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"><alignment vertical=\"center\"/></xf>"
           "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"0\" applyNumberFormat=\"0\" "
           "applyBorder=\"0\" applyAlignment=\"0\" applyProtection=\"0\">"
           "<alignment vertical=\"center\"/></xf></cellStyleXfs>"
           "<cellXfs count=\"2\">"
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"><alignment vertical=\"center\"/></xf>"
           "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"0\" xfId=\"1\" applyAlignment=\"1\">"
           "<alignment horizontal=\"center\" vertical=\"center\"/></xf></cellXfs>"
           "<cellStyles count=\"2\"><cellStyle name=\"Accent1\" xfId=\"1\" builtinId=\"29\"/>"
           "<cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
           "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>";
}

// Used with "phClr", the DrawingML placeholder that takes whatever colour a style is applied with.
std::string solid(const char* scheme) {
    return std::string("<a:solidFill><a:schemeClr val=\"") + scheme + "\"/></a:solidFill>";
}

// Width is in EMUs (12700 per point): "9525" is 0.75 pt, "25400" is 2 pt, and "38100" is 3 pt,
// giving the thin, medium and thick entries of the line style list.
std::string line(const char* width) {
    return std::string("<a:ln w=\"") + width + "\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\">" +
           "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:prstDash val=\"solid\"/></a:ln>";
}

// The Office 2007 theme colours and fonts; fill, line and effect lists kept to the three plain
// entries each list must hold.
std::string theme() {
    // Wraps a hex colour in the scheme slot `name`, for example srgb("dk2", "1F497D") yields
    // <a:dk2><a:srgbClr val="1F497D"/></a:dk2>.
    auto srgb = [](const char* name, const char* rgb) {
        return std::string("<a:") + name + "><a:srgbClr val=\"" + rgb + "\"/></a:" + name + ">";
    };
    // dk1 and lt1 use system colours, with lastClr as the stored value. The fill, line and
    // background-fill lists each get three entries from solid and line.
    std::string s = std::string(kDecl) +
        "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office 主题\">"
        "<a:themeElements><a:clrScheme name=\"Office\">"
        "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
        "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>" +
        srgb("dk2", "1F497D") + srgb("lt2", "EEECE1") + srgb("accent1", "4F81BD") +
        srgb("accent2", "C0504D") + srgb("accent3", "9BBB59") + srgb("accent4", "8064A2") +
        srgb("accent5", "4BACC6") + srgb("accent6", "F79646") + srgb("hlink", "0000FF") +
        srgb("folHlink", "800080") + "</a:clrScheme>"
        "<a:fontScheme name=\"Office\">"
        "<a:majorFont><a:latin typeface=\"Cambria\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>"
        "<a:font script=\"Hans\" typeface=\"宋体\"/></a:majorFont>"
        "<a:minorFont><a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>"
        "<a:font script=\"Hans\" typeface=\"宋体\"/></a:minorFont></a:fontScheme>"
        "<a:fmtScheme name=\"Office\"><a:fillStyleLst>" +
        solid("phClr") + solid("phClr") + solid("phClr") + "</a:fillStyleLst><a:lnStyleLst>" +
        line("9525") + line("25400") + line("38100") + "</a:lnStyleLst><a:effectStyleLst>"
        "<a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle>"
        "<a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst>" +
        solid("phClr") + solid("phClr") + solid("phClr") +
        "</a:bgFillStyleLst></a:fmtScheme></a:themeElements>"
        "<a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";
    return s;
}

// Timestamps are constants, not the current time, so every blank package gets byte-identical core
// properties.
std::string core_properties() {
    return std::string(kDecl) +
        "<cp:coreProperties "
        "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
        "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
        "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2010-01-01T00:00:00Z</dcterms:created>"
        "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">2010-01-01T00:00:00Z</dcterms:modified>"
        "</cp:coreProperties>";
}

// Starts with a worksheet count of 0 and an empty TitlesOfParts vector, for update_app_properties
// to raise as sheets are added. Each vt:vector size must equal its child count: HeadingPairs holds
// 2 variants, a heading and its count.
std::string app_properties() {
    return std::string(kDecl) +
        "<Properties "
        "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
        "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
        "<Application>Tabulon</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>"
        "<HeadingPairs><vt:vector size=\"2\" baseType=\"variant\">"
        "<vt:variant><vt:lpstr>工作表</vt:lpstr></vt:variant><vt:variant><vt:i4>0</vt:i4></vt:variant>"
        "</vt:vector></HeadingPairs>"
        "<TitlesOfParts><vt:vector size=\"0\" baseType=\"lpstr\"></vt:vector></TitlesOfParts>"
        "<LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>"
        "<HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion></Properties>";
}

}  // namespace

// The minimal set passes false throughout, so no override or relationship mentions the theme or
// docProps. Styles come from minimal_styles, so only cell style 0 is available.
PackageParts new_package_parts() {
    return {
        {"[Content_Types].xml", content_types(false)},
        {"_rels/.rels", root_relationships(false)},
        {"xl/workbook.xml", workbook()},
        {"xl/_rels/workbook.xml.rels", workbook_relationships(false)},
        {"xl/styles.xml", minimal_styles()},
    };
}

// All eight parts, each template called with true so that every override and relationship has its
// part here. No worksheet is among them.
PackageParts blank_package_parts() {
    return {
        {"[Content_Types].xml", content_types(true)},
        {"_rels/.rels", root_relationships(true)},
        {"docProps/app.xml", app_properties()},
        {"docProps/core.xml", core_properties()},
        {"xl/workbook.xml", workbook()},
        {"xl/_rels/workbook.xml.rels", workbook_relationships(true)},
        {"xl/styles.xml", blank_styles()},
        {"xl/theme/theme1.xml", theme()},
    };
}

// Every cell of A1:E4 carries s="1", so the whole merged block shows the accent style, not just
// A1. The text is an inline string, so no shared-strings part is needed. tabSelected="1" marks
// this sheet as the selected one, and style 1 exists only in blank_styles.
std::string blank_sheet_xml() {
    return std::string(kDecl) + "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\">"
           "<dimension ref=\"A1:E4\"/>"
           "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\">"
           "<selection sqref=\"A1:E4\"/></sheetView></sheetViews>"
           "<sheetFormatPr defaultRowHeight=\"13.5\"/><sheetData>"
           "<row r=\"1\"><c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>结果请见表二</t></is></c>"
           "<c r=\"B1\" s=\"1\"/><c r=\"C1\" s=\"1\"/><c r=\"D1\" s=\"1\"/><c r=\"E1\" s=\"1\"/></row>"
           "<row r=\"2\"><c r=\"A2\" s=\"1\"/><c r=\"B2\" s=\"1\"/><c r=\"C2\" s=\"1\"/>"
           "<c r=\"D2\" s=\"1\"/><c r=\"E2\" s=\"1\"/></row>"
           "<row r=\"3\"><c r=\"A3\" s=\"1\"/><c r=\"B3\" s=\"1\"/><c r=\"C3\" s=\"1\"/>"
           "<c r=\"D3\" s=\"1\"/><c r=\"E3\" s=\"1\"/></row>"
           "<row r=\"4\"><c r=\"A4\" s=\"1\"/><c r=\"B4\" s=\"1\"/><c r=\"C4\" s=\"1\"/>"
           "<c r=\"D4\" s=\"1\"/><c r=\"E4\" s=\"1\"/></row>"
           "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A1:E4\"/></mergeCells>"
           "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
           "footer=\"0.3\"/></worksheet>";
}

}  // namespace tabulon::xlsx::writer
