/*
 * Writes one worksheet part as SpreadsheetML, streaming table rows from a TableReader into a
 * SheetOutput buffer that goes to the file each time it reaches 64 KiB. append_head writes the
 * fixed preamble with a blank-padded dimension placeholder, then the header row and each data row
 * are built by the append_*_cell helpers, which pick a cell form from the value kind and the field
 * type. After the tail is flushed, patch_dimension seeks back and overwrites the placeholder with
 * the real range, so `out` has to be seekable.
 */
#include "formats/xlsx/sheet_xml_writer.h"

#include <cmath>
#include <vector>

#include "formats/xlsx/utf8_writer.h"
#include "formats/xlsx/xml_text_writer.h"

namespace tabulon::xlsx::writer {

namespace {

constexpr const char* kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
// Room for the widest reference, "A1:XFD1048576"; the rest is padded with blanks.
constexpr size_t kDimensionRoom = 13;
constexpr const char* kTail =
    "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
    "header=\"0.3\" footer=\"0.3\"/></worksheet>";
// Rows are appended to the buffer whole and it is flushed once it holds this much; reserving twice
// the size leaves room for the row that crosses the limit before the flush.
constexpr size_t kFlushSize = 1 << 16;

class SheetOutput {
public:
    SheetOutput(std::FILE* out) : out_(out) { buf_.reserve(kFlushSize * 2); }
    std::string& buf() { return buf_; }
    long written() const { return written_ + static_cast<long>(buf_.size()); }
    // Below kFlushSize this returns true without writing anything.
    bool maybe_flush() { return buf_.size() < kFlushSize || flush(); }
    bool flush() {
        bool ok = std::fwrite(buf_.data(), 1, buf_.size(), out_) == buf_.size();
        written_ += static_cast<long>(buf_.size());
        buf_.clear();
        return ok;
    }

private:
    std::FILE* out_;
    std::string buf_;
    long written_ = 0;
};

void append_cell_start(std::string& b, const std::string& column, const std::string& row) {
    b += "<c r=\"";
    b += column;
    b += row;
    b += '"';
}

void append_text_cell(std::string& b, const std::string& column, const std::string& row,
                      std::string_view text) {
    // Cut first, between characters, so the cell holds at most 32,767 UTF-16 units, the Excel
    // limit.
    text = cut_to_utf16_units(text, kMaxCellCharacters);
    append_cell_start(b, column, row);
    b += needs_space_preserve(text) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                    : " t=\"inlineStr\"><is><t>";
    append_xml_text(b, text);
    b += "</t></is></c>";
}

void append_number_cell(std::string& b, const std::string& column, const std::string& row,
                        double v, int style) {
    // NaN and infinities cannot be written as a number, so the cell is left out entirely, as a
    // null would be.
    if (!std::isfinite(v)) return;
    append_cell_start(b, column, row);
    // Style 0 is the default cellXfs entry, so no s attribute is written for it.
    if (style) {
        b += " s=\"";
        append_integer(b, style);
        b += '"';
    }
    b += "><v>";
    append_number(b, v);
    b += "</v></c>";
}

void append_bool_cell(std::string& b, const std::string& column, const std::string& row, bool v) {
    append_cell_start(b, column, row);
    b += v ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
}

void append_cell(std::string& b, const Field& f, const Value& v, const std::string& column,
                 const std::string& row, const SheetStyles& styles) {
    // Nulls and binary values write no cell, and text ignores the field type; both number kinds
    // fall through to the field-type checks below.
    switch (v.kind()) {
    case Value::Kind::null:
    case Value::Kind::blob:
        return;
    case Value::Kind::text:
        return append_text_cell(b, column, row, v.as_text());
    case Value::Kind::integer:
    case Value::Kind::real:
        break;
    }
    double x = v.as_number();
    // A Yes/No field writes a boolean cell, and any nonzero number is true.
    if (f.type == FieldType::YesNo) return append_bool_cell(b, column, row, x != 0);
    if (f.type == FieldType::DateTime) {
        // A whole day number gets the date style and one with a fraction gets the date-time style:
        // 45000.0 is a date, 45000.25 a date at 06:00.
        int style = x == std::floor(x) ? styles.date : styles.date_time;
        return append_number_cell(b, column, row, excel_serial(x, styles.date1904), style);
    }
    // Integers are written with append_integer from the integer itself rather than from the double
    // in x, and with no style.
    if (v.kind() == Value::Kind::integer) {
        append_cell_start(b, column, row);
        b += "><v>";
        append_integer(b, v.as_integer());
        b += "</v></c>";
        return;
    }
    append_number_cell(b, column, row, x, 0);
}

void append_head(std::string& b, const std::vector<Field>& fields, bool selected) {
    b += kHead;
    b += "<dimension ref=\"";
    // Thirteen blanks hold the place of the range, which is unknown until every row is written;
    // patch_dimension overwrites them.
    b.append(kDimensionRoom, ' ');
    b += selected ? "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
                  : "\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>";
    b += "<sheetFormatPr defaultRowHeight=\"15\"/>";
    // Date columns wide enough for "yyyy-mm-dd hh:mm:ss", so Excel shows no ####.
    std::string cols;
    // Column numbers in <col> are 1-based, so field 0 becomes min="1" max="1".
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].type != FieldType::DateTime) continue;
        std::string n = std::to_string(i + 1);
        cols += "<col min=\"" + n + "\" max=\"" + n + "\" width=\"20.625\" customWidth=\"1\"/>";
    }
    if (!cols.empty()) b += "<cols>" + cols + "</cols>";
    b += "<sheetData>";
}

std::string dimension(size_t columns, int64_t rows) {
    // With no fields the range is the single cell A1.
    if (columns == 0) return "A1";
    // Example: 3 fields and n = 3 (the header plus two rows) give "A1:" + "C" + "3" = "A1:C3".
    std::string ref = "A1:" + column_letters(static_cast<int>(columns) - 1);
    append_integer(ref, rows);
    return ref;
}

Status patch_dimension(std::FILE* out, long at, const std::string& ref, const std::string& what) {
    // The closing quote moves to just after the range and blanks fill the rest of the 13-byte
    // room, so 14 bytes replace the 13 blanks and the old quote, and ref="A1:C3" followed by
    // blanks and /> stays well-formed.
    std::string padded = ref + "\"";
    padded.append(kDimensionRoom - ref.size(), ' ');
    // Seeks back to the end and flushes, leaving the file position at the end of the part.
    if (std::fseek(out, at, SEEK_SET) != 0 ||
        std::fwrite(padded.data(), 1, padded.size(), out) != padded.size() ||
        std::fseek(out, 0, SEEK_END) != 0 || std::fflush(out) != 0)
        return Status::io_error("cannot write the worksheet of " + what);
    return Status::ok();
}

}  // namespace

double excel_serial(double ole_day, bool date1904) {
    // In the 1904 system the two epochs are 1462 days apart. In the 1900 system days 1 to 60 move
    // down by one (OLE day 2 becomes serial 1), and from day 61 on the number is unchanged.
    if (date1904) return ole_day - 1462;
    if (ole_day >= 1 && ole_day < 61) return ole_day - 1;
    return ole_day;
}

Status write_sheet_xml(TableReader& rows, const SheetStyles& styles, std::FILE* out,
                       const std::string& what) {
    const std::vector<Field>& fields = rows.fields();
    // Checked before anything is written, so a table that is too wide leaves `out` untouched.
    if (fields.size() > static_cast<size_t>(kMaxSheetColumns))
        return Status::limit_exceeded("the table has " + std::to_string(fields.size()) +
                                      " columns; an Excel 2007 worksheet holds at most 16,384: " +
                                      what);
    // Column letters are worked out once per field and reused for every row.
    std::vector<std::string> columns;
    for (size_t i = 0; i < fields.size(); ++i) columns.push_back(column_letters(int(i)));

    SheetOutput o(out);
    std::string& b = o.buf();
    append_head(b, fields, styles.selected);
    // 16 is the length of <dimension ref=", so this is the offset of the first placeholder blank
    // in the buffer; nothing has been flushed yet, so it is also their offset in `out` when
    // writing starts at its beginning.
    long dimension_at = static_cast<long>(b.find("<dimension ref=\"") + 16);
    b += "<row r=\"1\">";
    for (size_t i = 0; i < fields.size(); ++i) append_text_cell(b, columns[i], "1", fields[i].name);
    b += "</row>";

    Row row;
    // n counts rows including the header: it is the number of the current row, and at the end it
    // is the last row of the dimension.
    int64_t n = 1;
    std::string number;
    for (;;) {
        bool has_row = false;
        TABULON_RETURN_IF_ERROR(rows.next(row, has_row));
        if (!has_row) break;
        // n can reach 1,048,576, so 1,048,575 data rows fit under the header; the next row fails
        // and leaves a partial part in `out`.
        if (++n > kMaxSheetRows)
            return Status::limit_exceeded(
                "the table has more than 1,048,575 rows; an Excel 2007 worksheet holds 1,048,576 "
                "rows including the header row: " + what);
        number.clear();
        append_integer(number, n);
        b += "<row r=\"";
        b += number;
        b += "\">";
        // A row shorter than the fields writes only the cells it has, and values past the last
        // field are dropped.
        for (size_t i = 0; i < fields.size() && i < row.size(); ++i)
            append_cell(b, fields[i], row[i], columns[i], number, styles);
        b += "</row>";
        // Flushes happen only between whole rows.
        if (!o.maybe_flush()) return Status::io_error("cannot write the worksheet of " + what);
    }
    b += kTail;
    if (!o.flush()) return Status::io_error("cannot write the worksheet of " + what);
    // The range covers every field and every row written, the header included.
    return patch_dimension(out, dimension_at, dimension(fields.size(), n), what);
}

}  // namespace tabulon::xlsx::writer
