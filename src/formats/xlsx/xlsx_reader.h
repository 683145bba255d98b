#pragma once
// Reading worksheets of Excel 2007 packages (docs/formats/xlsx.md): the reader side of the xlsx
// codec (the writer is xlsx_writer.h).
//
// Sheets are addressed by name through the workbook part and its relationships. A sheet's XML
// is streamed with expat, a chunk at a time, and delivered as rows of cells (formats/sheet),
// which sheet_table.h turns into a typed table. Cells:
//   shared strings, inline strings, formula string results: text (rich text runs joined)
//   numbers: number, or a date when the cell's style has a date format (1900 or 1904 system)
//   t="d" ISO dates: date;   booleans: boolean;   errors and empty values: empty
// Rows and cells without an r attribute follow the one before; rows are numbered as the file
// says, so rows missing between two rows read as empty rows.

#include <memory>
#include <string>
#include <vector>

#include "formats/sheet/cell.h"
#include "formats/status.h"

namespace tabulon::xlsx {

struct WorkbookState;

class XlsxWorkbook {
public:
    // A missing file is not_found; a file that is not a zip archive, or a zip archive without a
    // workbook, is corrupt. `name` is what messages call a workbook read from memory.
    static Status open_file(const std::string& path, std::unique_ptr<XlsxWorkbook>& out);
    static Status open_memory(std::string bytes, const std::string& name,
                              std::unique_ptr<XlsxWorkbook>& out);
    ~XlsxWorkbook();

    // Worksheet names in workbook order.
    std::vector<std::string> sheet_names() const;

    // The cells of a worksheet, found by its name (letter case of A-Z aside); not_found names
    // the sheet and the workbook. The source stays valid after the workbook is gone.
    Status open_sheet(const std::string& sheet, std::unique_ptr<sheet::CellSource>& out);

private:
    explicit XlsxWorkbook(std::shared_ptr<WorkbookState> state);
    std::shared_ptr<WorkbookState> state_;
};

}  // namespace tabulon::xlsx
