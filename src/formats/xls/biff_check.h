#pragma once
// A pass over a workbook stream's records ([MS-XLS] 2.1.4 record layout, 2.1.7.20 substreams)
// before FreeXL reads it. FreeXL reads a record of a wrong length as if it were right and then
// goes on reading from the middle of it, so a damaged stream would come out as a sheet of other
// values rather than as a refusal. The stream must parse to its end: every record inside the
// stream and at most 8,224 bytes long, the records FreeXL takes values from at least as long as
// FreeXL reads them, and substreams that each open with BOF and close with EOF.

#include <string>

#include "formats/status.h"

namespace tabulon::xls {

// `stream` is the compound file's "Workbook" (BIFF8) or "Book" (BIFF5) stream. corrupt names
// the first record at fault and gives its offset in the stream.
Status check_workbook_stream(const std::string& stream);

}  // namespace tabulon::xls
