/*
 * Edits an Excel 2007 package held in a libzip archive. Each part read or changed is kept as text
 * in parts_, keyed by part name and starting from the parts given to the constructor. Nothing goes
 * into the archive until commit. load must run first: it reads the root relationships, the
 * workbook part and the workbook relationships to learn the workbook path, sheet names,
 * relationship ids and the styles part. add_sheet, date_styles and activate_next_sheet then splice
 * XML into the cached parts at element offsets from scan_xml. commit writes back the parts that
 * differ, plus the sheet body owned since add_sheet.
 */
#include "formats/xlsx/package_editor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "formats/ascii_text.h"
#include "formats/xlsx/export_sheet_name.h"
#include "formats/xlsx/package_xml_scan.h"
#include "formats/xlsx/xml_text_writer.h"

namespace tabulon::xlsx::writer {

namespace {

// Entries larger than 64 MiB (64 << 20 bytes) are refused by read_archive_part rather than read
// into memory.
constexpr zip_uint64_t kMaxEditedPart = 64u << 20;
// Relationship namespaces of the transitional and strict classes. load_root picks one from the
// officeDocument relationship type, and relationship_type and add_sheet build new names from it.
constexpr const char* kTransitional = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kStrict = "http://purl.oclc.org/ooxml/officeDocument/relationships";
constexpr const char* kWorksheetType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr const char* kStylesType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
// The two formats dates are written with; found again by their codes when a workbook has them.
constexpr const char* kDateFormat = "yyyy\\-mm\\-dd";
constexpr const char* kDateTimeFormat = "yyyy\\-mm\\-dd\\ hh:mm:ss";

bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Keeps the trailing slash, so "xl/workbook.xml" gives "xl/" and a bare name gives an empty
// string, and callers can concatenate directly.
std::string directory_of(const std::string& part) {
    size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string file_of(const std::string& part) {
    size_t slash = part.rfind('/');
    return slash == std::string::npos ? part : part.substr(slash + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", where that part's relationships live.
std::string relationships_of(const std::string& part) {
    return directory_of(part) + "_rels/" + file_of(part) + ".rels";
}

// Returns fallback when s is null or holds no leading number: "12abc" gives 12, while "abc" gives
// fallback.
long to_long(const std::string* s, long fallback = 0) {
    if (!s) return fallback;
    char* end = nullptr;
    long v = std::strtol(s->c_str(), &end, 10);
    return end == s->c_str() ? fallback : v;
}

// A missing attribute counts as "0", so an absent attribute passes only a test for "0".
bool attribute_is(const XmlElement& e, const char* name, const char* value) {
    const std::string* a = e.attribute(name);
    return a ? *a == value : std::strcmp(value, "0") == 0;
}

// An xf that only applies the number format: what the writer adds, reused when found.
bool plain_xf_with_format(const std::vector<XmlElement>& e, int xf, long format) {
    // xf is an element index into e, not a position in cellXfs. The xf must be self-closing, so
    // one with child elements (alignment, for instance) is never reused.
    const XmlElement& x = e[static_cast<size_t>(xf)];
    if (!x.empty_tag() || to_long(x.attribute("numFmtId"), -1) != format) return false;
    return attribute_is(x, "fontId", "0") && attribute_is(x, "fillId", "0") &&
           attribute_is(x, "borderId", "0") && attribute_is(x, "xfId", "0");
}

}  // namespace

// Resolves a relationship target against the source part's directory into a package path without a
// leading slash. "." and empty pieces are dropped, and ".." removes the previous piece but never
// goes above the root. With source "xl/workbook.xml", target "../docProps/app.xml" gives
// "docProps/app.xml"; the absolute target "/xl/styles.xml" gives "xl/styles.xml".
std::string resolve_target(const std::string& source, const std::string& target) {
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1)
                                                            : directory_of(source) + target;
    std::vector<std::string> pieces;
    size_t pos = 0;
    // The loop runs while pos <= size so that the piece after the last slash is handled; a
    // trailing slash yields an empty piece, which is skipped.
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        std::string piece = path.substr(pos, slash - pos);
        if (piece == "..") {
            if (!pieces.empty()) pieces.pop_back();
        } else if (!piece.empty() && piece != ".") {
            pieces.push_back(piece);
        }
        pos = slash + 1;
    }
    std::string out;
    for (const std::string& p : pieces) out += (out.empty() ? "" : "/") + p;
    return out;
}

PackageEditor::PackageEditor(zip_t* zip, PackageParts parts, std::string what)
    : zip_(zip), parts_(std::move(parts)), what_(std::move(what)) {}

// The sheet body belongs to the editor from add_sheet until commit hands it to the archive. If it
// was never handed over, it is freed here.
PackageEditor::~PackageEditor() {
    if (body_) zip_source_free(body_);
}

// Both the cached parts and the archive are searched without case, so a new part name never
// clashes with an existing one spelt in another case.
bool PackageEditor::part_exists(const std::string& name) {
    for (const auto& p : parts_)
        if (iequals(p.first, name)) return true;
    return zip_ && zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS) >= 0;
}

// Cached text wins over the archive, so a part edited earlier is read back with its edits. This
// cache lookup is exact, unlike the case-blind archive lookup.
Status PackageEditor::read_part(const std::string& name, std::string& out, bool& found) {
    found = false;
    if (auto it = parts_.find(name); it != parts_.end()) {
        out = it->second;
        found = true;
        return Status::ok();
    }
    return read_archive_part(name, out, found);
}

// With no archive or no such entry, found stays false and the status is ok. An error comes only
// when the entry exists but cannot be read whole.
Status PackageEditor::read_archive_part(const std::string& name, std::string& out, bool& found) {
    found = false;
    if (!zip_) return Status::ok();
    zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    if (index < 0) return Status::ok();
    zip_stat_t st;
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE))
        return Status::corrupt("unreadable entry " + name + " in " + what_);
    if (st.size > kMaxEditedPart)
        return Status::unsupported("part " + name + " is too large to edit in " + what_);
    zip_file_t* f = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
    if (!f) return Status::corrupt("cannot open entry " + name + " in " + what_);
    out.assign(st.size, '\0');
    zip_int64_t got = zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size)
        return Status::corrupt("damaged entry " + name + " in " + what_);
    found = true;
    return Status::ok();
}

// The order is required: load_workbook needs workbook_ from load_root, and
// load_workbook_relationships resolves targets against workbook_. The editing methods rely on all
// three having succeeded.
Status PackageEditor::load() {
    TABULON_RETURN_IF_ERROR(load_root());
    TABULON_RETURN_IF_ERROR(load_workbook());
    return load_workbook_relationships();
}

Status PackageEditor::load_root() {
    std::string xml;
    bool found = false;
    TABULON_RETURN_IF_ERROR(read_part("_rels/.rels", xml, found));
    if (!found) return Status::corrupt("not an Excel 2007 workbook (no _rels/.rels): " + what_);
    std::vector<XmlElement> e;
    TABULON_RETURN_IF_ERROR(scan_xml(xml, e, "_rels/.rels in " + what_));
    for (const XmlElement& r : e) {
        const std::string* type = r.attribute("Type");
        const std::string* target = r.attribute("Target");
        if (r.local != "Relationship" || !type || !target) continue;
        // Only the first officeDocument relationship is taken. strict_ records whether its type
        // starts with the strict namespace, and new relationships and namespace declarations
        // follow it.
        if (ends_with(*type, "/officeDocument") && workbook_.empty()) {
            workbook_ = resolve_target("", *target);
            strict_ = type->rfind(kStrict, 0) == 0;
        } else if (ends_with(*type, "/extended-properties")) {
            app_ = resolve_target("", *target);
        }
    }
    if (workbook_.empty()) return Status::corrupt("the package has no workbook part: " + what_);
    workbook_dir_ = directory_of(workbook_);
    workbook_rels_ = relationships_of(workbook_);
    // An app properties part that is named but not present is forgotten, so update_app_properties
    // skips it.
    if (!app_.empty() && !part_exists(app_)) app_.clear();
    return Status::ok();
}

Status PackageEditor::load_workbook() {
    std::string xml;
    bool found = false;
    TABULON_RETURN_IF_ERROR(read_part(workbook_, xml, found));
    if (!found) return Status::corrupt("missing workbook part " + workbook_ + " in " + what_);
    std::vector<XmlElement> e;
    TABULON_RETURN_IF_ERROR(scan_xml(xml, e, workbook_ + " in " + what_));
    for (const XmlElement& x : e) {
        // The relationship id comes from any attribute ending in ":id", whatever prefix the
        // workbook uses; a sheet without one records an empty id, which matches no relationship.
        if (x.local == "sheet" && x.attribute("name")) {
            sheet_names_.push_back(*x.attribute("name"));
            std::string id;
            for (const auto& a : x.attributes)
                if (ends_with(a.first, ":id")) id = a.second;
            sheet_relationships_.push_back(id);
            // New sheets get max_sheet_id_ + 1, so ids stay unique even when existing ids have
            // gaps or are out of order.
            max_sheet_id_ = std::max(max_sheet_id_, to_long(x.attribute("sheetId")));
        } else if (x.local == "workbookPr" && x.attribute("date1904")) {
            const std::string& v = *x.attribute("date1904");
            // Only "1" or "true" selects the 1904 date system; date_styles hands the flag to
            // callers.
            date1904_ = v == "1" || v == "true";
        }
    }
    // add_sheet and activate_next_sheet index the sheets element without checking, relying on this
    // refusal.
    if (find_element(e, "sheets") < 0)
        return Status::corrupt("the workbook part has no sheet list: " + what_);
    // to_long gives 0 when activeTab is absent, the first tab.
    if (const int view = find_element(e, "workbookView"); view >= 0)
        active_tab_ = to_long(e[size_t(view)].attribute("activeTab"));
    // Caching the workbook text here routes every later edit through parts_; commit compares it
    // with the archive and skips it if unchanged.
    parts_[workbook_] = std::move(xml);
    return Status::ok();
}

Status PackageEditor::load_workbook_relationships() {
    std::string xml;
    bool found = false;
    TABULON_RETURN_IF_ERROR(read_part(workbook_rels_, xml, found));
    // With no relationships part, an empty Relationships document stands in. It is not in the
    // archive, so commit adds it as a new entry.
    if (!found) {
        xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Relationships "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "</Relationships>";
    }
    std::vector<XmlElement> e;
    TABULON_RETURN_IF_ERROR(scan_xml(xml, e, workbook_rels_ + " in " + what_));
    for (const XmlElement& r : e) {
        if (r.local != "Relationship") continue;
        const std::string* type = r.attribute("Type");
        const std::string* target = r.attribute("Target");
        const std::string* mode = r.attribute("TargetMode");
        // Every Id is recorded, external ones included, so new_relationship_id never reuses one.
        // Only internal targets (no TargetMode) are resolved and kept for finding sheet parts.
        if (const std::string* id = r.attribute("Id")) {
            relationship_ids_.push_back(*id);
            if (target && !mode) relationship_targets_.emplace_back(*id, resolve_target(workbook_, *target));
        }
        if (type && target && !mode && ends_with(*type, "/styles") && styles_.empty())
            styles_ = resolve_target(workbook_, *target);
    }
    // A styles target that names no existing part is dropped, so ensure_styles creates a fresh
    // one.
    if (!styles_.empty() && !part_exists(styles_)) styles_.clear();
    parts_[workbook_rels_] = std::move(xml);
    return Status::ok();
}

// Uses Excel's case-blind comparison, so "Sheet1" and "SHEET1" count as the same name.
bool PackageEditor::has_sheet(const std::string& name) const {
    return std::any_of(sheet_names_.begin(), sheet_names_.end(),
                       [&](const std::string& s) { return same_sheet_name(s, name); });
}

std::string PackageEditor::relationship_type(const std::string& kind) const {
    return std::string(strict_ ? kStrict : kTransitional) + "/" + kind;
}

// Starts one past the number of known ids and counts up to the first free one: with rId1, rId2 and
// rId4 it tries rId4, finds it taken, and returns rId5.
std::string PackageEditor::new_relationship_id() {
    for (size_t n = relationship_ids_.size() + 1;; ++n) {
        std::string id = "rId" + std::to_string(n);
        if (std::find(relationship_ids_.begin(), relationship_ids_.end(), id) ==
            relationship_ids_.end())
            return id;
    }
}

// The cached text is rescanned on every call because earlier splices have moved the offsets. The
// new Relationship uses the root's prefix, so it lands in the same namespace.
Status PackageEditor::add_relationship(const std::string& type, const std::string& target,
                                       std::string& id) {
    std::string& xml = parts_[workbook_rels_];
    std::vector<XmlElement> e;
    TABULON_RETURN_IF_ERROR(scan_xml(xml, e, workbook_rels_ + " in " + what_));
    id = new_relationship_id();
    relationship_ids_.push_back(id);
    const XmlElement& root = e[0];
    std::string rel = "<" + root.qualified("Relationship") + " Id=\"" + id + "\" Type=\"" +
                      xml_attribute(type) + "\" Target=\"" + xml_attribute(target) + "\"/>";
    if (root.empty_tag()) {
        // A self-closing root is reopened by dropping its final two characters "/>", then closed
        // after the new child.
        std::string open(xml, root.start, root.start_length - 2);
        xml = apply_splices(xml, {{root.start, root.start_length,
                                   open + ">" + rel + "</" + root.qualified(root.local) + ">"}});
    } else {
        // root.end is where the end tag begins, so the new child becomes the last one.
        xml = apply_splices(xml, {{root.end, 0, rel}});
    }
    return Status::ok();
}

// Registers a part's content type. Override part names start with a slash and the package paths
// here do not, hence the added "/".
Status PackageEditor::add_override(const std::string& part, const std::string& content_type) {
    const std::string name = "[Content_Types].xml";
    std::string xml;
    bool found = false;
    TABULON_RETURN_IF_ERROR(read_part(name, xml, found));
    if (!found) return Status::corrupt("the package has no [Content_Types].xml: " + what_);
    std::vector<XmlElement> e;
    TABULON_RETURN_IF_ERROR(scan_xml(xml, e, name + " in " + what_));
    const XmlElement& root = e[0];
    if (root.empty_tag()) return Status::corrupt("empty [Content_Types].xml in " + what_);
    std::string o = "<" + root.qualified("Override") + " PartName=\"/" + xml_attribute(part) +
                    "\" ContentType=\"" + content_type + "\"/>";
    parts_[name] = apply_splices(xml, {{root.end, 0, o}});
    return Status::ok();
}

// When the workbook has no styles part, a stock one is created. It is named styles.xml,
// styles2.xml, styles3.xml and so on in the workbook directory until a name is free, then linked
// from the workbook and given its content type.
Status PackageEditor::ensure_styles() {
    if (!styles_.empty()) return Status::ok();
    styles_ = workbook_dir_ + "styles.xml";
    for (int n = 2; part_exists(styles_); ++n)
        styles_ = workbook_dir_ + "styles" + std::to_string(n) + ".xml";
    parts_[styles_] = new_package_parts().at("xl/styles.xml");
    std::string id;
    TABULON_RETURN_IF_ERROR(add_relationship(relationship_type("styles"),
                                             styles_.substr(workbook_dir_.size()), id));
    return add_override(styles_, kStylesType);
}

namespace {

// Children appended to a counted list (numFmts, cellXfs) with its count attribute updated; a list
// that is missing is inserted at `absent_at`, an empty <list/> replaced.
void append_to_list(std::string_view xml, const std::vector<XmlElement>& e, int list,
                    const XmlElement& root, std::string_view name, const std::string& children,
                    size_t count, size_t absent_at, std::vector<Splice>& splices) {
    // With nothing to add there is no splice, so a missing list is never created empty.
    if (children.empty()) return;
    std::string n = std::to_string(count);
    std::string whole = "<" + root.qualified(name) + " count=\"" + n + "\">" + children + "</" +
                        root.qualified(name) + ">";
    // count is the total after appending, not the number of new children.
    if (list < 0) {
        splices.push_back({absent_at, 0, whole});
        return;
    }
    const XmlElement& l = e[size_t(list)];
    if (l.empty_tag()) {
        splices.push_back({l.start, l.start_length, whole});
        return;
    }
    // A list with children needs two splices: its count rewritten in the start tag, and the
    // children inserted before its end tag.
    splices.push_back({l.start, l.start_length,
                       set_tag_attribute(xml.substr(l.start, l.start_length), "count", n)});
    splices.push_back({l.end, 0, children});
}

// The number formats and cell formats of a styles part, and what the writer adds to them.
struct StylePlan {
    // formats and xfs hold element indices of the numFmt and xf children. formats is empty when
    // the part has no numFmts list.
    StylePlan(const std::vector<XmlElement>& elements, int format_list, int xf_list)
        : e(elements),
          formats(format_list >= 0 ? children(e, format_list, "numFmt") : std::vector<int>()),
          xfs(children(e, xf_list, "xf")),
          xf_count(static_cast<long>(xfs.size())) {
        for (int f : formats)
            next_format = std::max(next_format, to_long(e[size_t(f)].attribute("numFmtId")));
    }

    const std::vector<XmlElement>& e;
    std::vector<int> formats, xfs;
    // With existing custom formats 164 and 170, the next new one gets 171.
    long next_format = 163;  // custom formats start at 164
    // The cellXfs position the next appended xf will take; it starts at the existing count.
    long xf_count;
    std::string new_formats, new_xfs;
    size_t added_formats = 0;

    // Index of a cell format showing `code`: an existing plain one, or a new one.
    int style_for(const char* code) {
        const XmlElement& root = e[0];
        long id = -1;
        // The last numFmt whose code matches exactly wins. Codes that differ only in escaping
        // count as different.
        for (int f : formats) {
            const std::string* c = e[size_t(f)].attribute("formatCode");
            if (c && *c == code) id = to_long(e[size_t(f)].attribute("numFmtId"), -1);
        }
        // A new number format always gets a new xf. An existing format reuses a plain xf that
        // shows it, if there is one, and otherwise gets a new xf too.
        if (id < 0) {
            id = ++next_format;
            new_formats += "<" + root.qualified("numFmt") + " numFmtId=\"" + std::to_string(id) +
                           "\" formatCode=\"" + xml_attribute(code) + "\"/>";
            ++added_formats;
        } else {
            for (size_t i = 0; i < xfs.size(); ++i)
                if (plain_xf_with_format(e, xfs[i], id)) return static_cast<int>(i);
        }
        new_xfs += "<" + root.qualified("xf") + " numFmtId=\"" + std::to_string(id) +
                   "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
        // With five existing xfs and both formats new, date gets 5 and date-time gets 6.
        return static_cast<int>(xf_count++);
    }
};

}  // namespace

// Gives the cell formats for date and date-time values, adding them to the styles part when
// missing, and reports the workbook's date system. Through ensure_styles it may also create the
// styles part, relationship and override.
Status PackageEditor::date_styles(SheetStyles& out) {
    out.date1904 = date1904_;
    TABULON_RETURN_IF_ERROR(ensure_styles());
    std::string xml;
    bool found = false;
    TABULON_RETURN_IF_ERROR(read_part(styles_, xml, found));
    std::vector<XmlElement> e;
    TABULON_RETURN_IF_ERROR(scan_xml(xml, e, styles_ + " in " + what_));
    int formats = find_element(e, "numFmts", 0);
    int xfs = find_element(e, "cellXfs", 0);
    // A self-closing stylesheet root has no end tag to append into, so it is refused along with a
    // missing cellXfs.
    if (xfs < 0 || e[0].empty_tag())
        return Status::unsupported("the styles part has no cell formats: " + what_);

    StylePlan plan(e, formats, xfs);
    out.date = plan.style_for(kDateFormat);
    out.date_time = plan.style_for(kDateTimeFormat);
    // When both formats already have plain xfs, the styles text is left as it is.
    if (plan.new_xfs.empty()) return Status::ok();

    std::vector<Splice> splices;
    size_t after_root = e[0].start + e[0].start_length;  // numFmts comes first in a stylesheet
    append_to_list(xml, e, formats, e[0], "numFmts", plan.new_formats,
                   plan.formats.size() + plan.added_formats, after_root, splices);
    // cellXfs was required to exist above, so the absent offset 0 is never used for it.
    append_to_list(xml, e, xfs, e[0], "cellXfs", plan.new_xfs, size_t(plan.xf_count), 0, splices);
    // Both lists' splices refer to offsets in the same unchanged text and are applied together.
    parts_[styles_] = apply_splices(xml, std::move(splices));
    return Status::ok();
}

namespace {

// Where the start tag of a worksheet's first sheetView lies (offset, length), looked for in the
// part's head only, before its cells; length 0 when there is none.
std::pair<size_t, size_t> first_sheet_view(std::string_view xml) {
    // Without sheetData, find gives npos and the whole text counts as the head.
    const size_t cells = xml.find("sheetData");
    const std::string_view head = xml.substr(0, cells);
    // This is a text search, not a parse: each match is checked by the character after it and by
    // the '<' before it.
    for (size_t at = head.find("sheetView"); at != std::string_view::npos; at = head.find("sheetView", at + 1)) {
        const size_t after = at + 9;
        // "sheetViews" fails here because 's' follows the name.
        if (after >= head.size() || !std::strchr(" \t\r\n/>", head[after])) continue;  // sheetViews
        size_t open = at;
        while (open > 0 && head[open - 1] != '<' && head[open - 1] != '>' && head[open - 1] != ' ') --open;
        if (open == 0 || head[open - 1] != '<') continue;
        const size_t close = head.find('>', after);
        if (close == std::string_view::npos) break;
        // The span runs from '<' through '>': in "<a><sheetView/>" it is offset 3, length 12.
        return {open - 1, close + 1 - (open - 1)};
    }
    return {0, 0};
}

}  // namespace

// Makes the next sheet the active tab. It clears tabSelected on the current active sheet's first
// sheetView and sets activeTab in workbookView, creating bookViews before the sheet list if
// needed. The new index is the current sheet count, which is the new sheet's position only while
// add_sheet has not yet added it.
bool PackageEditor::activate_next_sheet() {
    const size_t next = sheet_names_.size();
    // An activeTab out of range falls back to the first sheet.
    const size_t active = active_tab_ >= 0 && size_t(active_tab_) < next ? size_t(active_tab_) : 0;
    std::vector<Splice> active_sheet;
    std::string active_part, active_xml;
    if (next > 0) {
        const std::string& id = sheet_relationships_[active];
        for (const auto& [rel, part] : relationship_targets_)
            if (rel == id) active_part = part;
        bool found = false;
        // Returns false, with no status, when the active sheet's part cannot be found or read;
        // nothing has been changed by then.
        if (active_part.empty() || !read_part(active_part, active_xml, found) || !found) return false;
        const auto [at, length] = first_sheet_view(active_xml);
        if (length > 0) {
            const std::string_view tag = std::string_view(active_xml).substr(at, length);
            // Only an existing tabSelected is set to "0"; a sheetView without it is left alone.
            if (tag.find("tabSelected") != std::string_view::npos)
                active_sheet.push_back({at, length, set_tag_attribute(tag, "tabSelected", "0")});
        }
    }
    std::string& xml = parts_[workbook_];
    std::vector<XmlElement> e;
    if (!scan_xml(xml, e, workbook_ + " in " + what_)) return false;
    const int view = find_element(e, "workbookView");
    const std::string tab = std::to_string(next);
    if (view >= 0) {
        const XmlElement& v = e[size_t(view)];
        xml = apply_splices(xml, {{v.start, v.start_length,
                                   set_tag_attribute(std::string_view(xml).substr(v.start, v.start_length),
                                                     "activeTab", tab)}});
    } else {
        // bookViews is inserted at the start of the sheet list, so it comes just before it.
        const XmlElement& sheets = e[size_t(find_element(e, "sheets"))];
        xml = apply_splices(xml, {{sheets.start, 0,
                                   "<" + sheets.qualified("bookViews") + "><" + sheets.qualified("workbookView") +
                                       " activeTab=\"" + tab + "\"/></" + sheets.qualified("bookViews") + ">"}});
    }
    active_tab_ = long(next);
    // The former active sheet's part is rewritten only after the workbook edit is done.
    if (!active_sheet.empty()) parts_[active_part] = apply_splices(active_xml, std::move(active_sheet));
    return true;
}

Status PackageEditor::add_sheet(const std::string& name, zip_source_t* body) {
    if (body_) zip_source_free(body_);
    body_ = body;
    // With three sheets whose parts are sheet1, sheet2 and sheet4, it tries sheet4, finds it
    // taken, and uses sheet5.
    for (size_t n = sheet_names_.size() + 1;; ++n) {
        sheet_part_ = workbook_dir_ + "worksheets/sheet" + std::to_string(n) + ".xml";
        if (!part_exists(sheet_part_)) break;
    }
    std::string id;
    TABULON_RETURN_IF_ERROR(add_relationship(relationship_type("worksheet"),
                                             sheet_part_.substr(workbook_dir_.size()), id));
    TABULON_RETURN_IF_ERROR(add_override(sheet_part_, kWorksheetType));

    std::string& xml = parts_[workbook_];
    std::vector<XmlElement> e;
    TABULON_RETURN_IF_ERROR(scan_xml(xml, e, workbook_ + " in " + what_));
    const XmlElement& root = e[0];
    const XmlElement& sheets = e[size_t(find_element(e, "sheets"))];
    // The relationships namespace as the workbook declares it, or declared on the new element.
    std::string r_prefix, declaration;
    // Any prefix the root binds to either relationships namespace is reused.
    for (const auto& a : root.attributes)
        if (a.first.rfind("xmlns:", 0) == 0 && (a.second == kTransitional || a.second == kStrict))
            r_prefix = a.first.substr(6);
    if (r_prefix.empty()) {
        r_prefix = "r";
        // Otherwise the new sheet element declares the namespace itself under the prefix r.
        declaration = std::string(" xmlns:r=\"") + (strict_ ? kStrict : kTransitional) + "\"";
    }
    // sheetId is one above the highest seen, whatever the sheet's position.
    std::string element = "<" + sheets.qualified("sheet") + " name=\"" + xml_attribute(name) +
                          "\" sheetId=\"" + std::to_string(max_sheet_id_ + 1) + "\" " + r_prefix +
                          ":id=\"" + id + "\"" + declaration + "/>";
    // Same reopening of a self-closing element as in add_relationship.
    if (sheets.empty_tag()) {
        std::string open(xml, sheets.start, sheets.start_length - 2);
        xml = apply_splices(xml, {{sheets.start, sheets.start_length,
                                   open + ">" + element + "</" + sheets.qualified("sheets") + ">"}});
    } else {
        xml = apply_splices(xml, {{sheets.end, 0, element}});
    }
    ++max_sheet_id_;
    sheet_names_.push_back(name);
    // The sheet is recorded before the app properties are updated, so an error there still leaves
    // the sheet in the cached workbook.
    return update_app_properties(name);
}

// docProps/app.xml repeats the sheet count (HeadingPairs) and the sheet names (TitlesOfParts).
// Only the usual layout is updated; anything else is left as it is, as it is informative only.
Status PackageEditor::update_app_properties(const std::string& name) {
    if (app_.empty()) return Status::ok();
    std::string xml;
    bool found = false;
    TABULON_RETURN_IF_ERROR(read_part(app_, xml, found));
    std::vector<XmlElement> e;
    if (!found || !scan_xml(xml, e, app_ + " in " + what_)) return Status::ok();
    int pairs = find_element(e, "HeadingPairs");
    int titles = find_element(e, "TitlesOfParts");
    if (pairs < 0 || titles < 0) return Status::ok();
    int pair_vector = find_element(e, "vector", pairs);
    int title_vector = find_element(e, "vector", titles);
    if (pair_vector < 0 || title_vector < 0 || e[size_t(title_vector)].empty_tag())
        return Status::ok();
    std::vector<int> variants = children(e, pair_vector, "variant");
    long before = 0;
    int count_element = -1;
    // HeadingPairs alternates a label variant and a count variant. before adds up the counts of
    // the groups listed ahead of the worksheets, since their titles come first in TitlesOfParts.
    // With a group of 2 ahead and 3 worksheets, the new title goes at index 5.
    for (size_t i = 0; i + 1 < variants.size(); i += 2) {
        int label = find_element(e, "lpstr", variants[i]);
        int count = find_element(e, "i4", variants[i + 1]);
        if (label < 0 || count < 0) return Status::ok();
        const std::string& text = e[size_t(label)].text;
        // Either of the two worksheet labels is accepted.
        if (text == "Worksheets" || text == "工作表") {
            count_element = count;
            break;
        }
        before += to_long(&e[size_t(count)].text);
    }
    if (count_element < 0) return Status::ok();
    const XmlElement& c = e[size_t(count_element)];
    if (c.empty_tag()) return Status::ok();
    long sheets = to_long(&c.text);
    std::vector<int> names = children(e, title_vector, "lpstr");
    const XmlElement& tv = e[size_t(title_vector)];
    // Inserts before the title that follows the worksheet group, or at the end of the vector when
    // the group is last.
    size_t insert_at = before + sheets < static_cast<long>(names.size())
                           ? e[size_t(names[size_t(before + sheets)])].start
                           : tv.end;
    std::string title = "<" + tv.qualified("lpstr") + ">";
    append_xml_text(title, name);
    title += "</" + tv.qualified("lpstr") + ">";
    // Three splices on the same text: the count's content becomes sheets + 1, the vector's size
    // becomes its lpstr count plus one, and the new title is inserted.
    std::vector<Splice> splices = {
        {c.start + c.start_length, c.end - (c.start + c.start_length), std::to_string(sheets + 1)},
        {tv.start, tv.start_length,
         set_tag_attribute(std::string_view(xml).substr(tv.start, tv.start_length), "size",
                           std::to_string(names.size() + 1))},
        {insert_at, 0, title},
    };
    parts_[app_] = apply_splices(xml, std::move(splices));
    return Status::ok();
}

// Writes back each cached part whose text differs from its archive entry, then adds the sheet
// body. dos_time packs the time in the low 16 bits and the date in the high 16 bits; when given,
// it stamps each entry written here.
Status PackageEditor::commit(std::optional<uint32_t> dos_time) {
    auto stamp = [&](zip_int64_t index) {
        if (dos_time)
            zip_file_set_dostime(zip_, static_cast<zip_uint64_t>(index), *dos_time & 0xFFFF,
                                 *dos_time >> 16, 0);
    };
    for (const auto& [name, text] : parts_) {
        const std::string* content = &text;
        // Unchanged parts stay as they are in the archive, byte for byte.
        std::string existing;
        bool found = false;
        // A read error counts as a difference, so the part is rewritten.
        if (read_archive_part(name, existing, found) && found && existing == text) continue;
        // At least one byte is allocated so an empty part still gets a buffer. With the free flag
        // set, the source frees the copy.
        void* copy = std::malloc(content->size() ? content->size() : 1);
        if (!copy) return Status::io_error("out of memory writing " + what_);
        std::memcpy(copy, content->data(), content->size());
        zip_source_t* src = zip_source_buffer(zip_, copy, content->size(), 1);
        if (!src) {
            std::free(copy);
            return Status::io_error("cannot write " + name + " into " + what_);
        }
        // Part names compare without case; an entry spelt differently is replaced where it is.
        zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
        // If the replace fails, index is reset so an add is tried instead.
        if (index >= 0 && zip_file_replace(zip_, zip_uint64_t(index), src, 0) != 0) index = -1;
        // An add is tried only when no entry matches the name ignoring case, so one part never
        // gets two spellings.
        if (index < 0 && zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE) < 0)
            index = zip_file_add(zip_, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // On failure the archive has not taken the source, so it is freed here.
            zip_source_free(src);
            return Status::io_error("cannot write " + name + " into " + what_ + ": " +
                                    zip_strerror(zip_));
        }
        stamp(index);
    }
    if (body_) {
        zip_int64_t index = zip_file_add(zip_, sheet_part_.c_str(), body_, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            return Status::io_error("cannot add " + sheet_part_ + " to " + what_ + ": " +
                                    zip_strerror(zip_));
        // body_ is cleared only on success; after a failed add the destructor still frees it.
        body_ = nullptr;
        // Only the sheet body gets an explicit compression method and level.
        zip_set_file_compression(zip_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, zip_uint32_t(kSheetDeflateLevel));
        stamp(index);
    }
    return Status::ok();
}

}  // namespace tabulon::xlsx::writer
