#pragma once
// A worksheet as the Excel readers deliver it: rows of cells, each cell one of a few kinds. The
// xlsx and xls readers produce these; sheet_table turns them into a typed table.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/status.h"

namespace tabulon::sheet {

// Error cells (#N/A, #DIV/0!, ...) are delivered as empty: they read as Null.
enum class CellKind : uint8_t { empty, number, text, boolean, date };

struct Cell {
    uint32_t column = 0;           // 0-based: A is 0
    CellKind kind = CellKind::empty;
    double number = 0;             // number; date as OLE day number; boolean 0 or 1
    std::string text;              // text (UTF-8)
};

struct SheetRow {
    uint32_t index = 0;            // 0-based: row 1 is 0
    std::vector<Cell> cells;       // ascending column order, empty cells may be left out
};

// The cells of one worksheet, read front to back, as often as needed: typing a sheet reads it
// twice (first to guess the column types, then to deliver rows), so a reader never holds more
// than a row or a chunk at a time.
class CellSource {
public:
    virtual ~CellSource() = default;
    // Starts again at the first row.
    virtual Status rewind() = 0;
    // The next row holding at least one cell, in ascending row order; has_row false at the end.
    virtual Status next_row(SheetRow& row, bool& has_row) = 0;
};

// Excel's limits for a worksheet (Excel 2007 and later); older files are smaller.
constexpr uint32_t kMaxSheetRows = 1048576;
constexpr uint32_t kMaxSheetColumns = 16384;

}  // namespace tabulon::sheet
