#pragma once
// A worksheet part written row by row (docs/formats/xlsx.md §3): the header row of field names,
// then one <row> per table row. Text goes in inline strings (<is>), so no string table is held in
// memory; numbers as numbers, dates as numbers in a date style, Yes/No as t="b". Nulls and binary
// values are absent cells. The dimension is patched in once the row count is known.
// Read back by xlsx_reader.

#include <cstdint>
#include <cstdio>
#include <string>

#include "formats/status.h"
#include "formats/table.h"

namespace tabulon::xlsx::writer {

// Styles (cellXfs indices) and date system of the workbook the sheet goes into, and whether the
// sheet's tab is the selected one (the workbook opens on it).
struct SheetStyles {
    int date = 0;       // whole days: yyyy-mm-dd
    int date_time = 0;  // days with a time of day: yyyy-mm-dd hh:mm:ss
    bool date1904 = false;
    bool selected = false;
};

constexpr int64_t kMaxSheetRows = 1048576;
constexpr int kMaxSheetColumns = 16384;
constexpr size_t kMaxCellCharacters = 32767;

// The serial number Excel shows as the date of an OLE day number: the same from 1900-03-01 on;
// one less before that (Excel counts a 29 February 1900); 1462 less in the 1904 date system.
double excel_serial(double ole_day, bool date1904);

// Writes the whole worksheet part to `out` (a seekable file). `what` names the target in
// messages. More rows than a sheet holds: limit_exceeded, and `out` holds a partial part.
Status write_sheet_xml(TableReader& rows, const SheetStyles& styles, std::FILE* out,
                       const std::string& what);

}  // namespace tabulon::xlsx::writer
