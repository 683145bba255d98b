/*
 * Reads the package structure the xlsx reader needs. find_workbook_part follows the root
 * relationships, or falls back to xl/workbook.xml, to the workbook part; WorkbookHandler collects
 * its sheet list and date system; read_relationships on the workbook maps each relationship id to
 * a resolved target part. read_workbook_info joins the two, keeping only worksheet targets, and
 * picks out the shared-strings and styles parts by relationship type. Every target is resolved
 * with resolve_target against the part that holds the relationship.
 */
#include "formats/xlsx/workbook_parts.h"

#include <cstring>
#include <map>

#include "formats/xlsx/xml_stream.h"

namespace tabulon::xlsx {
namespace {

struct Relationship {
    std::string type;
    std::string target;  // resolved part name
};

bool ends_with(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(),
                                                      tail.data(), tail.size()) == 0;
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the package root "" has no slash and gives
// "_rels/.rels".
std::string relationships_part(const std::string& part) {
    const size_t slash = part.rfind('/');
    if (slash == std::string::npos) return "_rels/" + part + ".rels";
    return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

class RelationshipsHandler : public XmlHandler {
public:
    RelationshipsHandler(std::string source, std::map<std::string, Relationship>& out)
        : source_(std::move(source)), out_(out) {}
    void start(std::string_view name, const char** attributes) override {
        if (name != "Relationship") return;
        const char* id = attribute(attributes, "Id");
        const char* type = attribute(attributes, "Type");
        const char* target = attribute(attributes, "Target");
        const char* mode = attribute(attributes, "TargetMode");
        // Relationships missing Id, Type or Target, and external ones, are dropped; a repeated Id
        // replaces the earlier entry.
        if (!id || !type || !target || (mode && std::strcmp(mode, "External") == 0)) return;
        out_[id] = Relationship{type, resolve_target(source_, target)};
    }

private:
    std::string source_;
    std::map<std::string, Relationship>& out_;
};

Status read_relationships(const ZipPackage& package, const std::string& source_part,
                          std::map<std::string, Relationship>& out) {
    const std::string part = relationships_part(source_part);
    // A missing relationships part means no relationships, not an error, and `out` is left as it
    // was.
    if (!package.has_part(part)) return Status::ok();
    RelationshipsHandler handler(source_part, out);
    return parse_part(package, part, handler);
}

struct SheetReference {
    std::string name;
    std::string relationship;
};

class WorkbookHandler : public XmlHandler {
public:
    std::vector<SheetReference> sheets;
    bool date1904 = false;
    bool saw_workbook = false;

    void start(std::string_view name, const char** attributes) override {
        if (name == "workbook") {
            saw_workbook = true;
        } else if (name == "workbookPr") {
            const char* value = attribute(attributes, "date1904");
            // Only "1" and "true" turn the 1904 system on; any other value, or no attribute,
            // leaves the 1900 system.
            date1904 = value && (std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0);
        } else if (name == "sheet") {
            const char* sheet_name = attribute(attributes, "name");
            const char* id = attribute(attributes, "id");
            // Sheets lacking a name or a relationship id are skipped, and the rest keep workbook
            // order.
            if (sheet_name && id) sheets.push_back(SheetReference{sheet_name, id});
        }
    }
};

Status find_workbook_part(const ZipPackage& package, std::string& part) {
    std::map<std::string, Relationship> root;
    TABULON_RETURN_IF_ERROR(read_relationships(package, "", root));
    // The map iterates in Id order, so among several office-document relationships the first Id
    // whose target exists wins.
    for (const auto& [id, relationship] : root) {
        if (ends_with(relationship.type, "/officeDocument") &&
            package.has_part(relationship.target)) {
            part = relationship.target;
            return Status::ok();
        }
    }
    // A package without a usable root relationship: look where Excel puts the workbook.
    if (package.has_part("xl/workbook.xml")) {
        part = "xl/workbook.xml";
        return Status::ok();
    }
    return Status::corrupt("workbook " + package.name() +
                           " is a zip archive but not an Excel workbook (it has no workbook part)");
}

}  // namespace

std::string resolve_target(const std::string& source_part, const std::string& target) {
    std::string path;
    // A leading slash makes the target relative to the package root; otherwise it is joined to the
    // folder of the source part.
    if (!target.empty() && target[0] == '/') {
        path = target.substr(1);
    } else {
        const size_t slash = source_part.rfind('/');
        path = (slash == std::string::npos ? std::string() : source_part.substr(0, slash + 1)) +
               target;
    }
    // Fold "." and ".." segments.
    std::vector<std::string> segments;
    size_t start = 0;
    // The <= makes the text after the last slash a segment too, and empty segments from doubled or
    // trailing slashes are dropped. Example: "xl/worksheets/" + "../media/a.png" folds to xl,
    // media, a.png.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            // A .. at the root has nothing to pop and is ignored, so the result never climbs above
            // the package.
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string resolved;
    for (const std::string& segment : segments) {
        if (!resolved.empty()) resolved += '/';
        resolved += segment;
    }
    return resolved;
}

Status read_workbook_info(const ZipPackage& package, WorkbookInfo& out) {
    std::string workbook_part;
    TABULON_RETURN_IF_ERROR(find_workbook_part(package, workbook_part));
    WorkbookHandler workbook;
    TABULON_RETURN_IF_ERROR(parse_part(package, workbook_part, workbook));
    // A part that parsed but had no workbook element is rejected.
    if (!workbook.saw_workbook) {
        return Status::corrupt("workbook " + package.name() + ": part " + workbook_part +
                               " is not a workbook");
    }
    std::map<std::string, Relationship> relationships;
    TABULON_RETURN_IF_ERROR(read_relationships(package, workbook_part, relationships));

    // `out` is replaced only after every part has parsed, so on an error it keeps what it held.
    out = WorkbookInfo();
    out.date1904 = workbook.date1904;
    for (const SheetReference& sheet : workbook.sheets) {
        auto it = relationships.find(sheet.relationship);
        // Sheets whose relationship is missing or is not a worksheet, such as chart sheets, are
        // left out.
        if (it == relationships.end() || !ends_with(it->second.type, "/worksheet")) continue;
        out.sheets.push_back(SheetEntry{sheet.name, it->second.target});
    }
    for (const auto& [id, relationship] : relationships) {
        // When several relationships have the same type, the one last in Id order wins; a target
        // that names no part is ignored, which can leave the field empty.
        if (ends_with(relationship.type, "/sharedStrings") && package.has_part(relationship.target))
            out.shared_strings_part = relationship.target;
        else if (ends_with(relationship.type, "/styles") && package.has_part(relationship.target))
            out.styles_part = relationship.target;
    }
    return Status::ok();
}

}  // namespace tabulon::xlsx
