/*
 * Reads worksheets of an Excel 97-2003 file in two passes. checked_workbook_stream reads the whole
 * file, checks its compound file structure and its workbook stream's records, and keeps that
 * stream; only then is the file opened with FreeXL by path. open_sheet selects a sheet, takes its
 * dimensions and reads formula results and booleans for the same sheet from the kept stream.
 * XlsCells then walks FreeXL's cells row by row and lays those extra cells over them, owning the
 * FreeXL handle until it is destroyed.
 */
#include "formats/xls/xls_reader.h"

#include <freexl.h>

#include <algorithm>

#include "formats/ascii_text.h"
#include "formats/byte_source.h"
#include "formats/sheet/cell_values.h"
#include "formats/xls/biff_cells.h"
#include "formats/xls/biff_check.h"
#include "formats/xls/compound_file.h"

namespace tabulon::xls {
namespace {

using sheet::Cell;
using sheet::CellKind;
using sheet::SheetRow;

// Lets a FreeXL handle live in a unique_ptr, which calls freexl_close only for a non-null handle.
struct HandleCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};
using Handle = std::unique_ptr<const void, HandleCloser>;

// Turns a FreeXL return code into the reason part of an error message; several codes share one
// reason, and an unknown code is reported by its number.
std::string freexl_problem(int code) {
    switch (code) {
        case FREEXL_FILE_NOT_FOUND: return "the file cannot be opened";
        case FREEXL_INSUFFICIENT_MEMORY: return "not enough memory";
        case FREEXL_INVALID_CFBF_HEADER:
        case FREEXL_CFBF_INVALID_SIGNATURE:
            return "it is not an Excel 97-2003 workbook (no compound file header)";
        case FREEXL_CFBF_READ_ERROR:
        case FREEXL_CFBF_SEEK_ERROR: return "the file is truncated";
        case FREEXL_CFBF_INVALID_SECTOR_SIZE:
        case FREEXL_CFBF_EMPTY_FAT_CHAIN:
        case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
        case FREEXL_INVALID_MINI_STREAM:
        case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY:
            return "its compound file structure is broken";
        case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return "the compound file holds no workbook stream";
        case FREEXL_BIFF_INVALID_BOF: return "its workbook stream does not start like one";
        case FREEXL_BIFF_INVALID_SST:
        case FREEXL_BIFF_ILLEGAL_SST_INDEX: return "its shared string table is broken";
        case FREEXL_UNSUPPORTED_CHARSET: return "its code page is not supported";
        case FREEXL_INVALID_CHARACTER: return "it holds text invalid in its code page";
        case FREEXL_CRAFTED_FILE: return "it is severely damaged";
        default: return "FreeXL error " + std::to_string(code);
    }
}

// Far beyond any Excel 97-2003 workbook (65,536 rows of 256 numbers take some 300 MB); the file
// is read whole, so a larger one is refused rather than loaded.
constexpr uint64_t kMaxWorkbookBytes = uint64_t(1) << 30;

// The file's workbook stream, read only after the compound file and the stream's records have
// been checked: FreeXL trusts both, and reads past its buffers or returns other cells when
// either is damaged.
Status checked_workbook_stream(const std::string& path, std::string& stream) {
    // The size test comes before reading, so an oversized file is never loaded; read_all is given
    // the same bound.
    std::unique_ptr<ByteSource> source;
    TABULON_RETURN_IF_ERROR(open_file_bytes(path, source));
    if (source->size() > kMaxWorkbookBytes)
        return Status::limit_exceeded("workbook " + path + " is larger than " +
                                      std::to_string(kMaxWorkbookBytes >> 20) +
                                      " MB, beyond any Excel 97-2003 workbook");
    std::string bytes;
    TABULON_RETURN_IF_ERROR(read_all(*source, bytes, kMaxWorkbookBytes));
    // Each step runs only if the one before succeeded. A failed structure check leaves a corrupt
    // status, which skips both lookups and the record check and is reported at the end.
    Status status = check_compound_file(bytes);
    if (status) status = read_compound_stream(bytes, "Workbook", stream);
    // BIFF8 files name the stream "Workbook" and BIFF5 files "Book"; the second is tried only when
    // the first is absent.
    if (status.code() == Status::Code::not_found)
        status = read_compound_stream(bytes, "Book", stream);
    // When neither name is found, the message is FreeXL's own text for a missing workbook stream.
    if (status.code() == Status::Code::not_found)
        return Status::corrupt("workbook " + path + " cannot be read: " +
                               freexl_problem(FREEXL_BIFF_WORKBOOK_NOT_FOUND));
    if (status) status = check_workbook_stream(stream);
    // Every other failure, whatever its code, is reported as corrupt with its message.
    if (!status) return Status::corrupt("workbook " + path + " cannot be read: " + status.message());
    return Status::ok();
}

// `cells` false opens for the workbook's metadata only (sheet names), which skips loading the
// cells and is some fifty times faster on a large workbook.
Status open_handle(const std::string& path, bool cells, Handle& out) {
    const void* handle = nullptr;
    const int code = cells ? freexl_open(path.c_str(), &handle)
                           : freexl_open_info(path.c_str(), &handle);
    // Owned before the code is checked, so whatever handle was set is closed on each early return.
    Handle owned(handle);
    // A missing or unreadable file and a lack of memory get their own statuses; every other
    // failing code is corrupt.
    if (code == FREEXL_FILE_NOT_FOUND)
        return Status::not_found("workbook " + path + " does not exist or cannot be read");
    if (code == FREEXL_INSUFFICIENT_MEMORY)
        return Status::io_error("not enough memory to read workbook " + path);
    if (code != FREEXL_OK)
        return Status::corrupt("workbook " + path + " cannot be read: " + freexl_problem(code));
    // An encrypted workbook is refused; if the password flag cannot be read, opening goes on.
    unsigned int password = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED)
        return Status::unsupported("workbook " + path + " is protected by a password");
    out = std::move(owned);
    return Status::ok();
}

// Names come in workbook order from index 0; a name FreeXL cannot give stops the listing and is
// reported by its 1-based position.
Status sheet_names(const void* handle, const std::string& path, std::vector<std::string>& out) {
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        return Status::corrupt("workbook " + path + " has no readable list of sheets");
    out.clear();
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, (unsigned short)i, &name) != FREEXL_OK || !name)
            return Status::corrupt("workbook " + path + ": the name of sheet " +
                                   std::to_string(i + 1) + " cannot be read");
        out.emplace_back(name);
    }
    return Status::ok();
}


// An exact match wins over one that ignores case: with sheets "data" and "Data", asking for "Data"
// gives 1 even though "data" comes first. Returns -1 when neither pass matches.
int find_sheet(const std::vector<std::string>& names, const std::string& sheet) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == sheet) return int(i);
    for (size_t i = 0; i < names.size(); ++i)
        if (iequals(names[i], sheet)) return int(i);
    return -1;
}

// Returns false for cells that add nothing, so no cell is kept: missing or empty text, and any
// type not listed here.
bool fill_cell(const FreeXL_CellValue& value, Cell& cell) {
    switch (value.type) {
        case FREEXL_CELL_INT:
            cell.kind = CellKind::number;
            cell.number = value.value.int_value;
            return true;
        case FREEXL_CELL_DOUBLE:
            cell.kind = CellKind::number;
            cell.number = value.value.double_value;
            return true;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            if (!value.value.text_value || !*value.value.text_value) return false;
            cell.kind = CellKind::text;
            cell.text = value.value.text_value;
            return true;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            if (!value.value.text_value) return false;
            // Dates, datetimes and times arrive as ISO text; text that parses becomes a date
            // number, and anything else is kept as text rather than dropped.
            if (sheet::parse_iso_datetime(value.value.text_value, cell.number)) {
                cell.kind = CellKind::date;
            } else {
                cell.kind = CellKind::text;
                cell.text = value.value.text_value;
            }
            return true;
        default:
            return false;
    }
}

// FreeXL's cells of a sheet with the formula results and booleans it leaves out laid over them.
class XlsCells : public sheet::CellSource {
public:
    XlsCells(Handle handle, std::string what, unsigned int rows, unsigned short columns,
             std::vector<PlacedCell> extra)
        : handle_(std::move(handle)), what_(std::move(what)), rows_(rows), columns_(columns),
          extra_(std::move(extra)) {
        // Expects extra_ ordered by row, as lay_extra_cells does, so back() holds the highest row.
        // With FreeXL reporting 10 rows and a last extra cell in row 14, rows_ becomes 15 and that
        // row is still reached.
        if (!extra_.empty()) rows_ = std::max(rows_, extra_.back().row + 1);
    }

    // Resets both cursors; the FreeXL handle keeps the sheet's cells, so the rows can be read
    // again from the first.
    Status rewind() override {
        next_ = 0;
        next_extra_ = 0;
        return Status::ok();
    }

    // Hands out the next row that has at least one cell, skipping empty ones; has_row stays false
    // once every row below rows_ has been passed. row.index is 0-based.
    Status next_row(SheetRow& row, bool& has_row) override {
        has_row = false;
        while (next_ < rows_) {
            row.index = next_;
            row.cells.clear();
            for (unsigned short column = 0; column < columns_; ++column) {
                FreeXL_CellValue value;
                const int code = freexl_get_cell_value(handle_.get(), next_, column, &value);
                // Rows added only for extra cells lie beyond FreeXL's dimensions, so they hit this
                // code at column 0 and keep only their extra cells.
                if (code == FREEXL_ILLEGAL_CELL_ROW_COL) break;  // beyond FreeXL's dimensions
                if (code != FREEXL_OK)
                    return Status::corrupt(what_ + ": cell cannot be read: " +
                                           freexl_problem(code));
                Cell cell;
                cell.column = column;
                if (fill_cell(value, cell)) row.cells.push_back(std::move(cell));
            }
            // Extra cells are laid before the emptiness test, so a row holding only formula
            // results or booleans is still returned.
            lay_extra_cells(row);
            ++next_;
            if (!row.cells.empty()) {
                has_row = true;
                return Status::ok();
            }
        }
        return Status::ok();
    }

private:
    // Moves the extra cursor past earlier rows, then lays every extra cell of this row: one in a
    // column FreeXL also filled replaces that cell, and others are appended. Appending can break
    // column order, so only then is the row sorted by column.
    void lay_extra_cells(SheetRow& row) {
        while (next_extra_ < extra_.size() && extra_[next_extra_].row < row.index) ++next_extra_;
        bool added = false;
        for (; next_extra_ < extra_.size() && extra_[next_extra_].row == row.index; ++next_extra_) {
            const Cell& extra = extra_[next_extra_].cell;
            auto same = std::find_if(row.cells.begin(), row.cells.end(),
                                     [&](const Cell& c) { return c.column == extra.column; });
            if (same != row.cells.end()) *same = extra;
            else row.cells.push_back(extra), added = true;
        }
        if (added) {
            std::stable_sort(row.cells.begin(), row.cells.end(),
                             [](const Cell& a, const Cell& b) { return a.column < b.column; });
        }
    }

    Handle handle_;
    std::string what_;
    // FreeXL's row count, raised by the constructor to reach the last extra cell.
    unsigned int rows_;
    unsigned short columns_;
    std::vector<PlacedCell> extra_;
    // The next row to read, from 0; with next_extra_ it makes up the read position that rewind()
    // resets.
    unsigned int next_ = 0;
    size_t next_extra_ = 0;
};

// Formula results and booleans, which FreeXL does not deliver, read from the workbook stream.
Status extra_cells(const std::string& path, const std::string& stream, size_t sheet_index,
                   std::vector<PlacedCell>& out) {
    // An error from the BIFF reader keeps its message, prefixed with the workbook's path.
    const Status status = read_biff_extra_cells(stream, sheet_index, out);
    if (!status) return Status::corrupt("workbook " + path + " cannot be read: " + status.message());
    return Status::ok();
}

}  // namespace

Status list_sheets(const std::string& path, std::vector<std::string>& out) {
    std::string stream;
    // The stream is checked even though only sheet names are needed, so a damaged file is refused
    // before FreeXL opens it.
    TABULON_RETURN_IF_ERROR(checked_workbook_stream(path, stream));
    Handle handle;
    // Opened for metadata only, which skips loading cells.
    TABULON_RETURN_IF_ERROR(open_handle(path, false, handle));
    return sheet_names(handle.get(), path, out);
}

Status open_sheet(const std::string& path, const std::string& sheet,
                  std::unique_ptr<sheet::CellSource>& out) {
    std::string stream;
    // The file is checked before FreeXL opens it, and a sheet is selected before its dimensions or
    // cells are asked for.
    TABULON_RETURN_IF_ERROR(checked_workbook_stream(path, stream));
    Handle handle;
    TABULON_RETURN_IF_ERROR(open_handle(path, true, handle));
    std::vector<std::string> names;
    TABULON_RETURN_IF_ERROR(sheet_names(handle.get(), path, names));
    const int index = find_sheet(names, sheet);
    if (index < 0)
        return Status::not_found("sheet \"" + sheet + "\" is not in workbook " + path);
    // Names the sheet as the workbook spells it, not as it was asked for.
    const std::string what = "sheet \"" + names[size_t(index)] + "\" of workbook " + path;
    // FreeXL reports dimensions and cell values for the selected sheet only, so this comes first.
    if (freexl_select_active_worksheet(handle.get(), (unsigned short)index) != FREEXL_OK)
        return Status::corrupt(what + " cannot be read");
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle.get(), &rows, &columns) != FREEXL_OK)
        return Status::corrupt(what + " has no readable dimensions");
    std::vector<PlacedCell> extra;
    // Read from the kept stream for the same index FreeXL selected.
    TABULON_RETURN_IF_ERROR(extra_cells(path, stream, size_t(index), extra));
    // The handle moves into the cell source, which owns it from here on.
    out = std::make_unique<XlsCells>(std::move(handle), what, rows, columns, std::move(extra));
    return Status::ok();
}

}  // namespace tabulon::xls
