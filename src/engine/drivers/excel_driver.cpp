/*
 * Implements both Excel drivers as one class, where a flag picks the accepted kind and the target
 * writer. Reading a source finds the worksheet the table names and wraps its cell stream so that
 * long scans give progress pulses and see stop requests. It then builds a typed table using the
 * HDR and IMEX options. A target goes to the xlsx writer, which adds a sheet, or to the xls
 * writer, which writes a whole workbook.
 */
#include "engine/drivers/excel_driver.h"

#include <algorithm>
#include <cctype>

#include "engine/statement_pulse.h"
#include "engine/stop_request.h"
#include "formats/ascii_text.h"
#include "formats/file_system.h"
#include "formats/sheet/excel_workbook.h"
#include "formats/sheet/sheet_table.h"
#include "formats/xls/xls_writer.h"
#include "formats/xlsx/xlsx_writer.h"

namespace tabulon {
namespace {


// "Sheet1$" -> "Sheet1"; "'My Sheet$'" -> "My Sheet" (the quoted form Excel's driver accepts).
std::string sheet_of_table(std::string table) {
    // The quotes come off only as a matching pair, so "'Sheet1" is kept as it is; afterwards one
    // trailing $ is dropped, so "'A$'" gives "A".
    if (table.size() >= 2 && table.front() == '\'' && table.back() == '\'')
        table = table.substr(1, table.size() - 2);
    if (!table.empty() && table.back() == '$') table.pop_back();
    return table;
}

sheet::SheetOptions options_of(const ExternalDatabase& db) {
    sheet::SheetOptions options;
    // Any HDR other than NO, after trimming and upper-casing, means a header row; IMEX is on only
    // for exactly "1" after trimming.
    options.header = ascii_upper(trim_blanks(db.option("HDR", "YES"))) != "NO";
    options.imex = trim_blanks(db.option("IMEX", "0")) == "1";
    return options;
}

// A sheet's cells with the running statement's pulse every thousand rows: the type-guessing
// pass reads the whole sheet before the first row is copied, so it is also where a stop
// request is seen during that pass.
class PulsingCells : public sheet::CellSource {
public:
    explicit PulsingCells(std::unique_ptr<sheet::CellSource> cells) : cells_(std::move(cells)) {}
    Status rewind() override { return cells_->rewind(); }
    Status next_row(sheet::SheetRow& row, bool& has_row) override {
        // The count rises before each row, so the pulse and stop check fall on rows 1024, 2048 and
        // so on, and a stop returns before that row is read.
        if (++rows_ % 1024 == 0) {
            engine::statement_pulse();
            if (engine::stop_requested()) return engine::stopped_status();
        }
        return cells_->next_row(row, has_row);
    }

private:
    std::unique_ptr<sheet::CellSource> cells_;
    uint64_t rows_ = 0;
};

class ExcelDriver : public Driver {
public:
    explicit ExcelDriver(bool excel12) : excel12_(excel12) {}

    bool serves(const std::string& kind) const override {
        return ascii_upper(trim_blanks(kind)) == (excel12_ ? "EXCEL 12.0" : "EXCEL 8.0");
    }

    Status open_source(const ExternalDatabase& db, const std::string& table,
                       std::unique_ptr<TableReader>& out) override {
        const std::string path = db.database();
        if (path.empty())
            return Status::invalid_argument("the Excel source clause names no DATABASE");
        opening_source(path);
        std::unique_ptr<sheet::CellSource> cells;
        TABULON_RETURN_IF_ERROR(sheet::open_workbook_sheet(path, sheet_of_table(table), cells));
        return sheet::open_sheet_table(std::make_unique<PulsingCells>(std::move(cells)), options_of(db), out);
    }

    Status create_target(const ExternalDatabase& db, const std::string& table,
                         TableReader& rows) override {
        const std::string path = db.database();
        if (path.empty())
            return Status::invalid_argument("the Excel target clause names no DATABASE");
        if (excel12_) return xlsx::add_sheet(path, table, rows);
        return xls::write_workbook(path, table, rows);
    }

    Status list_tables(const std::string& path, std::vector<std::string>& out) override {
        std::vector<std::string> sheets;
        opening_source(path);
        TABULON_RETURN_IF_ERROR(sheet::list_workbook_sheets(path, sheets));
        out.clear();
        // Each sheet name gets a trailing $, so a listed name can be given back as a table name,
        // where sheet_of_table strips it again.
        for (const std::string& name : sheets) out.push_back(name + "$");
        return Status::ok();
    }

private:
    bool excel12_;
};

}  // namespace

Driver* excel8_driver() {
    static ExcelDriver driver(false);
    return &driver;
}

Driver* excel12_driver() {
    static ExcelDriver driver(true);
    return &driver;
}

}  // namespace tabulon
