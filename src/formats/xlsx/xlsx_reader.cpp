/*
 * Opens an xlsx package and hands out its worksheets as cell sources. Opening reads only the
 * workbook structure into a WorkbookState held by shared_ptr, and the shared strings and date
 * styles are read into its CellContext on the first open_sheet. Each source gets the state as its
 * keep-alive, so the package and context outlive the XlsxWorkbook.
 */
#include "formats/xlsx/xlsx_reader.h"

#include "formats/ascii_text.h"
#include "formats/xlsx/shared_strings.h"
#include "formats/xlsx/sheet_cells.h"
#include "formats/xlsx/styles.h"
#include "formats/xlsx/workbook_parts.h"
#include "formats/xlsx/zip_package.h"

namespace tabulon::xlsx {

// Shared by the workbook and every cell source it made; context is filled at most once, and
// context_loaded records that it has been.
struct WorkbookState {
    std::unique_ptr<ZipPackage> package;
    WorkbookInfo info;
    CellContext context;
    bool context_loaded = false;
};

namespace {


// An exact match comes first, and only when there is none is the first case-insensitive match
// taken, so sheets "Data" and "data" can each still be opened by their exact names.
const SheetEntry* find_sheet(const WorkbookInfo& info, const std::string& name) {
    for (const SheetEntry& entry : info.sheets)
        if (entry.name == name) return &entry;
    for (const SheetEntry& entry : info.sheets)
        if (iequals(entry.name, name)) return &entry;
    return nullptr;
}

Status load_context(WorkbookState& state) {
    // After a failed load context_loaded stays false, so the next open_sheet tries again.
    if (state.context_loaded) return Status::ok();
    state.context.date1904 = state.info.date1904;
    if (!state.info.shared_strings_part.empty()) {
        TABULON_RETURN_IF_ERROR(read_shared_strings(*state.package, state.info.shared_strings_part,
                                                    state.context.shared_strings));
    }
    if (!state.info.styles_part.empty()) {
        TABULON_RETURN_IF_ERROR(
            read_date_styles(*state.package, state.info.styles_part, state.context.xf_is_date));
    }
    state.context_loaded = true;
    return Status::ok();
}

// `out` is set only once the workbook structure has been read.
Status finish_open(std::unique_ptr<ZipPackage> package, std::shared_ptr<WorkbookState>& out) {
    auto state = std::make_shared<WorkbookState>();
    state->package = std::move(package);
    TABULON_RETURN_IF_ERROR(read_workbook_info(*state->package, state->info));
    out = std::move(state);
    return Status::ok();
}

}  // namespace

XlsxWorkbook::XlsxWorkbook(std::shared_ptr<WorkbookState> state) : state_(std::move(state)) {}
XlsxWorkbook::~XlsxWorkbook() = default;

Status XlsxWorkbook::open_file(const std::string& path, std::unique_ptr<XlsxWorkbook>& out) {
    std::unique_ptr<ZipPackage> package;
    TABULON_RETURN_IF_ERROR(ZipPackage::open_file(path, package));
    std::shared_ptr<WorkbookState> state;
    TABULON_RETURN_IF_ERROR(finish_open(std::move(package), state));
    out.reset(new XlsxWorkbook(std::move(state)));
    return Status::ok();
}

Status XlsxWorkbook::open_memory(std::string bytes, const std::string& name,
                                 std::unique_ptr<XlsxWorkbook>& out) {
    std::unique_ptr<ZipPackage> package;
    TABULON_RETURN_IF_ERROR(ZipPackage::open_memory(std::move(bytes), name, package));
    std::shared_ptr<WorkbookState> state;
    TABULON_RETURN_IF_ERROR(finish_open(std::move(package), state));
    out.reset(new XlsxWorkbook(std::move(state)));
    return Status::ok();
}

std::vector<std::string> XlsxWorkbook::sheet_names() const {
    std::vector<std::string> names;
    for (const SheetEntry& entry : state_->info.sheets) names.push_back(entry.name);
    return names;
}

Status XlsxWorkbook::open_sheet(const std::string& sheet,
                                std::unique_ptr<sheet::CellSource>& out) {
    const SheetEntry* entry = find_sheet(state_->info, sheet);
    if (!entry) {
        return Status::not_found("sheet \"" + sheet + "\" is not in workbook " +
                                 state_->package->name());
    }
    // Checked before the context is loaded, so a dangling sheet entry fails without the shared
    // strings being read.
    if (!state_->package->has_part(entry->part)) {
        return Status::corrupt("workbook " + state_->package->name() + " names part " +
                               entry->part + " for sheet \"" + entry->name +
                               "\", but has no such part");
    }
    TABULON_RETURN_IF_ERROR(load_context(*state_));
    // state_ is the keep-alive, so the source holds on to the package and context it references.
    out = make_sheet_cells(state_, *state_->package, state_->context, entry->part, entry->name);
    return Status::ok();
}

}  // namespace tabulon::xlsx
