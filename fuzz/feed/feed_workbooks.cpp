// Workbooks: every sheet the workbook lists, opened by name and read to its end.
#include <memory>
#include <string>
#include <vector>

#include "feed/drain.h"
#include "feed/feed.h"
#include "feed/scratch_folder.h"
#include "formats/xls/xls_reader.h"
#include "formats/xlsx/xlsx_reader.h"

namespace tabulon::fuzz {

// The package is read straight from memory; each sheet the workbook lists is opened by name, and
// one that fails to open is skipped while the rest are still drained.
void feed_xlsx(std::string_view input) {
    std::unique_ptr<xlsx::XlsxWorkbook> workbook;
    if (!xlsx::XlsxWorkbook::open_memory(std::string(input), "fuzz.xlsx", workbook).is_ok()) return;
    for (const std::string& name : workbook->sheet_names()) {
        std::unique_ptr<sheet::CellSource> cells;
        if (workbook->open_sheet(name, cells).is_ok()) drain_sheet(std::move(cells));
    }
}

// The workbook is written to a scratch file first since this reader takes a path; as with xlsx,
// sheets that will not open are skipped.
void feed_xls(std::string_view input) {
    const std::string path = write_scratch_file("fuzz.xls", input);
    std::vector<std::string> names;
    if (!xls::list_sheets(path, names).is_ok()) return;
    for (const std::string& name : names) {
        std::unique_ptr<sheet::CellSource> cells;
        if (xls::open_sheet(path, name, cells).is_ok()) drain_sheet(std::move(cells));
    }
}

}  // namespace tabulon::fuzz
