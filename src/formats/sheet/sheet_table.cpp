/*
 * Turns a sheet's cells into a typed table in two passes over a CellSource. scan reads every row
 * once to find the used range, keep the header row and record which kinds of value each column
 * holds. open_sheet_table turns that into fields, rewinds the source and hands it to SheetTable.
 * SheetTable then reads the source again and delivers one row per sheet row, from the first data
 * row to the last used row.
 */
#include "formats/sheet/sheet_table.h"

#include <algorithm>
#include <optional>

#include "formats/sheet/cell_values.h"
#include "formats/column_names.h"

namespace tabulon::sheet {
namespace {

// A text longer than this in UTF-16 units makes its column Memo instead of Text.
constexpr size_t kMaxTextLength = 255;

enum KindBit : uint8_t { kNumber = 1, kText = 2, kBoolean = 4, kDate = 8 };

uint8_t kind_bit(CellKind kind) {
    switch (kind) {
        case CellKind::number: return kNumber;
        case CellKind::text: return kText;
        case CellKind::boolean: return kBoolean;
        case CellKind::date: return kDate;
        case CellKind::empty: break;
    }
    return 0;
}

// Empty cells and empty texts count as no value: they neither widen the used range nor type a
// column, and they read as Null.
bool holds_value(const Cell& cell) {
    return cell.kind != CellKind::empty && !(cell.kind == CellKind::text && cell.text.empty());
}

struct ColumnStats {
    uint8_t kinds = 0;
    bool long_text = false;
};

// What the first pass learns about the sheet.
struct Layout {
    bool any = false;
    uint32_t first_row = 0, last_row = 0;
    uint32_t min_column = UINT32_MAX, max_column = 0;
    std::vector<Cell> header_cells;        // the first row of the used range, when it is a header
    std::vector<ColumnStats> stats;        // by sheet column
};

Status scan(CellSource& source, bool header, Layout& layout) {
    SheetRow row;
    bool has_row = false;
    while (true) {
        TABULON_RETURN_IF_ERROR(source.next_row(row, has_row));
        if (!has_row) return Status::ok();
        bool row_has_value = false;
        for (const Cell& cell : row.cells) {
            if (!holds_value(cell)) continue;
            row_has_value = true;
            layout.min_column = std::min(layout.min_column, cell.column);
            layout.max_column = std::max(layout.max_column, cell.column);
        }
        // Rows without any value are skipped, so blank rows before or after the data move neither
        // first_row nor last_row.
        if (!row_has_value) continue;
        // The header is the first row holding a value, not necessarily sheet row 1. Its cells
        // widen the column range above but add no kinds.
        const bool is_header = header && !layout.any;
        if (!layout.any) layout.first_row = row.index;
        layout.any = true;
        layout.last_row = row.index;
        if (is_header) {
            layout.header_cells = std::move(row.cells);
            continue;
        }
        for (const Cell& cell : row.cells) {
            if (!holds_value(cell)) continue;
            if (layout.stats.size() <= cell.column) layout.stats.resize(cell.column + 1);
            ColumnStats& stats = layout.stats[cell.column];
            stats.kinds |= kind_bit(cell.kind);
            // The byte count is a cheap bound checked first: the UTF-16 count never exceeds the
            // UTF-8 byte count, so texts of 255 bytes or fewer need no counting.
            if (cell.kind == CellKind::text && cell.text.size() > kMaxTextLength &&
                utf16_length(cell.text) > kMaxTextLength)
                stats.long_text = true;
        }
    }
}

FieldType column_type(const ColumnStats& stats) {
    // Only a single kind gives a typed column. Mixed kinds (a number and a date, bits 1|8 = 9) and
    // columns with no data values (0) fall to Text or Memo.
    switch (stats.kinds) {
        case kNumber: return FieldType::Double;
        case kDate: return FieldType::DateTime;
        case kBoolean: return FieldType::YesNo;
        default: return stats.long_text ? FieldType::Memo : FieldType::Text;
    }
}

std::string cell_text(const Cell& cell) {
    switch (cell.kind) {
        case CellKind::number: return format_number(cell.number);
        case CellKind::date: return format_ole_date(cell.number);
        case CellKind::boolean: return cell.number != 0 ? "TRUE" : "FALSE";
        case CellKind::text: return cell.text;
        case CellKind::empty: break;
    }
    return {};
}

Value cell_value(const Cell& cell, FieldType type) {
    if (!holds_value(cell)) return Value::null();
    switch (type) {
        case FieldType::Double:
        case FieldType::DateTime: return Value::real(cell.number);
        case FieldType::YesNo: return Value::integer(cell.number != 0 ? -1 : 0);
        // In a Text or Memo column a number, date or boolean is written as text, e.g. 0.1 as "0.1"
        // and true as "TRUE".
        default: return Value::text(cell.kind == CellKind::text ? cell.text : cell_text(cell));
    }
}

class SheetTable : public TableReader {
public:
    SheetTable(std::unique_ptr<CellSource> source, std::vector<Field> fields, uint32_t min_column,
               uint32_t next_row, uint32_t last_row, bool empty)
        : source_(std::move(source)), fields_(std::move(fields)), min_column_(min_column),
          next_row_(next_row), last_row_(last_row), done_(empty) {}

    const std::vector<Field>& fields() const override { return fields_; }

    Status next(Row& row, bool& has_row) override {
        has_row = false;
        if (done_ || next_row_ > last_row_) return Status::ok();
        TABULON_RETURN_IF_ERROR(fill_pending());
        row.assign(fields_.size(), Value::null());
        // When the source has no row at next_row_, this row stays all Null, so the table keeps the
        // sheet's row count between first and last row.
        if (pending_valid_ && pending_.index == next_row_) {
            for (const Cell& cell : pending_.cells) {
                // Cells outside the field range are dropped; with min_column_ 2, a cell in column
                // C lands in field 0.
                if (cell.column < min_column_) continue;
                const size_t at = cell.column - min_column_;
                if (at < fields_.size()) row[at] = cell_value(cell, fields_[at].type);
            }
            pending_valid_ = false;
        }
        ++next_row_;
        has_row = true;
        return Status::ok();
    }

private:
    // Holds the next source row at or after next_row_, skipping rows before the table.
    Status fill_pending() {
        // Rows before next_row_, such as the header row, are read and discarded.
        while (!pending_valid_ && !source_ended_) {
            bool has = false;
            TABULON_RETURN_IF_ERROR(source_->next_row(pending_, has));
            if (!has) source_ended_ = true;
            else if (pending_.index >= next_row_) pending_valid_ = true;
        }
        return Status::ok();
    }

    std::unique_ptr<CellSource> source_;
    std::vector<Field> fields_;
    uint32_t min_column_;
    uint32_t next_row_, last_row_;
    bool done_;
    SheetRow pending_;
    bool pending_valid_ = false;
    bool source_ended_ = false;
};

std::vector<std::string> names_for(const Layout& layout, bool header, size_t width) {
    if (!header) return numbered_column_names(width);
    std::vector<std::optional<std::string>> texts(width);
    for (const Cell& cell : layout.header_cells) {
        if (!holds_value(cell) || cell.column < layout.min_column) continue;
        const size_t at = cell.column - layout.min_column;
        if (at < width) texts[at] = cell_text(cell);
    }
    return header_column_names(texts);
}

}  // namespace

Status open_sheet_table(std::unique_ptr<CellSource> source, const SheetOptions& options,
                        std::unique_ptr<TableReader>& out) {
    Layout layout;
    TABULON_RETURN_IF_ERROR(scan(*source, options.header, layout));
    if (!layout.any) {
        // A sheet with no values still yields a table: one Text column F1 and no rows.
        std::vector<Field> fields{Field{"F1", FieldType::Text, 255, false}};
        out = std::make_unique<SheetTable>(std::move(source), std::move(fields), 0, 0, 0, true);
        return Status::ok();
    }
    const size_t width = layout.max_column - layout.min_column + 1;
    // stats grows only for columns with data values, so it is widened here to index columns that
    // hold values only in the header.
    layout.stats.resize(layout.max_column + 1);
    const std::vector<std::string> names = names_for(layout, options.header, width);
    std::vector<Field> fields;
    fields.reserve(width);
    for (size_t i = 0; i < width; ++i) {
        const FieldType type = column_type(layout.stats[layout.min_column + i]);
        fields.push_back(Field{names[i], type, 255, false});
    }
    // The scan has consumed the source, so SheetTable must read it again from the first row.
    TABULON_RETURN_IF_ERROR(source->rewind());
    const uint32_t first_data_row = layout.first_row + (options.header ? 1 : 0);
    // With a header and nothing below it, the table has its fields but no rows.
    const bool no_rows = first_data_row > layout.last_row;
    out = std::make_unique<SheetTable>(std::move(source), std::move(fields), layout.min_column,
                                       first_data_row, layout.last_row, no_rows);
    return Status::ok();
}

}  // namespace tabulon::sheet
