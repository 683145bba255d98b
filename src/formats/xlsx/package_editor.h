#pragma once
// Adding a worksheet to an Excel 2007 package held open by libzip (docs/formats/xlsx.md §1, §2,
// §5). Only the parts a new sheet touches are rewritten: the workbook (a new <sheet>), its
// relationships, [Content_Types].xml, the styles (date formats, when not already there) and
// docProps/app.xml (sheet count and titles). Every other entry stays as it is in the archive.
// xlsx_reader reads what this writes.

#include <zip.h>

#include <optional>
#include <string>
#include <vector>

#include "formats/status.h"
#include "formats/xlsx/package_templates.h"
#include "formats/xlsx/sheet_xml_writer.h"

namespace tabulon::xlsx::writer {

// zlib level for the worksheet part. On sheet XML level 5 deflates in half the time of the
// default 6 for about 3% more bytes; the worksheet is nearly all of a package's size and
// of the time spent writing it. A body deflated already (see parallel_deflate.h) is stored as
// it stands.
inline constexpr int kSheetDeflateLevel = 5;

class PackageEditor {
public:
    // `zip` stays owned by the caller; `parts` are parts not yet in the archive (a new package),
    // read in preference to the archive's. `what` names the package in messages.
    PackageEditor(zip_t* zip, PackageParts parts, std::string what);
    ~PackageEditor();
    PackageEditor(const PackageEditor&) = delete;
    PackageEditor& operator=(const PackageEditor&) = delete;

    Status load();
    const std::vector<std::string>& sheet_names() const { return sheet_names_; }
    bool has_sheet(const std::string& name) const;
    // Cell styles for dates and date-times, added to the styles part when it has none.
    Status date_styles(SheetStyles& out);
    // Makes the sheet registered next the one the workbook opens on, as a sheet added by hand
    // would be: the workbook view's activeTab points at it and the sheet active until now loses
    // its tabSelected (its part rewritten). False, with nothing changed, when that part cannot
    // be edited (unreadable, or too large to hold); the new sheet then goes in unselected.
    bool activate_next_sheet();
    // Registers the worksheet `name` with `body` as its part (ownership of body passes here).
    Status add_sheet(const std::string& name, zip_source_t* body);
    // Writes the changed and new parts into the archive (zip_close does the rest). When
    // `dos_time` is set, every written entry gets that timestamp (date << 16 | time).
    Status commit(std::optional<uint32_t> dos_time = std::nullopt);

private:
    Status read_part(const std::string& name, std::string& out, bool& found);
    Status read_archive_part(const std::string& name, std::string& out, bool& found);
    bool part_exists(const std::string& name);
    Status load_root();
    Status load_workbook();
    Status load_workbook_relationships();
    Status ensure_styles();
    std::string new_relationship_id();
    std::string relationship_type(const std::string& kind) const;
    Status add_relationship(const std::string& type, const std::string& target, std::string& id);
    Status add_override(const std::string& part, const std::string& content_type);
    Status update_app_properties(const std::string& name);

    zip_t* zip_;
    PackageParts parts_;     // new or changed content, by archive name
    std::string what_;
    std::string workbook_;   // archive name of the workbook part
    std::string workbook_dir_;
    std::string workbook_rels_;
    std::string styles_;     // archive name of the styles part, empty when the package has none
    std::string app_;        // archive name of docProps/app.xml, empty when none
    bool strict_ = false;    // ISO 29500 strict relationship namespaces
    bool date1904_ = false;
    std::vector<std::string> sheet_names_;
    std::vector<std::string> sheet_relationships_;  // each sheet's relationship id, in sheet order
    long active_tab_ = 0;                            // the first workbook view's activeTab
    std::vector<std::string> relationship_ids_;
    std::vector<std::pair<std::string, std::string>> relationship_targets_;  // id, part
    long max_sheet_id_ = 0;
    std::string sheet_part_;
    zip_source_t* body_ = nullptr;
};

// The archive name a relationship target points at, seen from part `source` ("xl/workbook.xml").
std::string resolve_target(const std::string& source, const std::string& target);

}  // namespace tabulon::xlsx::writer
