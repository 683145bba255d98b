#pragma once
// The streaming reader of one worksheet part (docs/formats/xlsx.md §3): a CellSource that parses
// the part with expat a chunk at a time and hands out rows as they close. Used by xlsx_reader.

#include <memory>
#include <string>
#include <vector>

#include "formats/sheet/cell.h"
#include "formats/xlsx/zip_package.h"

namespace tabulon::xlsx {

// What the cells of a sheet need from the rest of the package.
struct CellContext {
    std::vector<std::string> shared_strings;
    std::vector<bool> xf_is_date;
    bool date1904 = false;
};

// The most bytes of rows (and of part not yet parsed) the first reading of a sheet parses
// ahead on a second thread for the reading after rewind(): a few hundred thousand rows of a
// narrow sheet.
constexpr size_t kEarlyRowsBytes = size_t(64) << 20;

// `keep_alive` holds whatever owns package and context. The first reading also parses the
// part on a second thread, keeping up to `early_bytes` of rows, so that after a rewind (a
// sheet is read once to learn its columns and again for its rows) the rows are there at once;
// the reading goes on from the part after the rows kept.
std::unique_ptr<sheet::CellSource> make_sheet_cells(std::shared_ptr<const void> keep_alive,
                                                    const ZipPackage& package,
                                                    const CellContext& context,
                                                    std::string part, std::string sheet,
                                                    size_t early_bytes = kEarlyRowsBytes);

// "AB12" -> column 27 (0-based); false when the reference has no valid column.
bool parse_column(const char* reference, uint32_t& column);

}  // namespace tabulon::xlsx
