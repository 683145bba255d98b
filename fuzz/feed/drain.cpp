/*
 * Pulls rows from a reader until it reports no more or refuses one; a sheet's cells are first
 * opened as a table with default options.
 */
#include "feed/drain.h"

#include "formats/sheet/sheet_table.h"

namespace tabulon::fuzz {

void drain(TableReader& reader) {
    Row row;
    bool has_row = true;
    while (has_row)
        if (!reader.next(row, has_row).is_ok()) return;
}

void drain_sheet(std::unique_ptr<sheet::CellSource> cells) {
    std::unique_ptr<TableReader> table;
    if (!sheet::open_sheet_table(std::move(cells), sheet::SheetOptions{}, table).is_ok()) return;
    drain(*table);
}

}  // namespace tabulon::fuzz
