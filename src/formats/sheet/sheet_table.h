#pragma once
// A worksheet as a typed table, the way the engine's Excel sources see it.
//
// The table covers the sheet's used range: from the first to the last row holding a value, and
// from the leftmost to the rightmost column holding one; empty rows and columns around it are not
// part of the table, empty rows inside it are rows of Nulls. With a header row, the first row of
// the used range names the columns (see formats/column_names.h); without, it is data and the columns are
// F1, F2, ...
//
// Each column's type is guessed from all its values (the header cell aside): only numbers ->
// Double, only dates -> Date/Time, only booleans -> Yes/No, only text -> Text, or Memo when a
// text is longer than 255 characters. A column holding values of more than one kind is Text (or
// Memo) whether or not IMEX=1 is given: numbers read as their shortest exact text, dates as
// "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss", booleans as "TRUE" and "FALSE". A column with no value
// at all is Text. Empty cells and error cells are Null; numbers stored as text stay text.
// A sheet without any value reads as one Text column F1 without rows.
//
// The sheet is read twice, once to guess the types and once to deliver the rows, so memory does
// not grow with the number of rows.

#include <memory>

#include "formats/sheet/cell.h"
#include "formats/table.h"

namespace tabulon::sheet {

struct SheetOptions {
    bool header = true;   // HDR=YES (the default); HDR=NO reads the first row as data
    bool imex = false;    // IMEX=1; mixed columns are Text in either case
};

// Runs the first pass at once; rows are pulled from `out` afterwards.
Status open_sheet_table(std::unique_ptr<CellSource> source, const SheetOptions& options,
                        std::unique_ptr<TableReader>& out);

}  // namespace tabulon::sheet
