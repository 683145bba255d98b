/*
 * Writes one worksheet part. open creates a temporary file and starts the buffer with the XML
 * head. Between begin_row and end_row, each text, number, value or skip call fills the next
 * column. end_row writes the buffer to the file once it holds 64 KiB or more. close appends the
 * tail, writes what remains, rewinds the file and hands it over. Cell references are built from
 * column letters cached in letters_ and from the current row number.
 */
#include "diff/xlsx_sheet_stream.h"

#include <cmath>

#include "formats/file_system.h"
#include "formats/xlsx/sheet_xml_writer.h"
#include "formats/xlsx/utf8_writer.h"
#include "formats/xlsx/xml_text_writer.h"

namespace tabulon::diff {
namespace {

using namespace xlsx::writer;

// The size is checked only in end_row, so the buffer may grow past this by up to one row.
constexpr size_t kFlushAt = 1u << 16;

constexpr const char* kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<sheetData>";
constexpr const char* kTail = "</sheetData></worksheet>";

// cellXfs of the styles part: plain, date, date-time; the same three filled; the heading.
int style_index(CellLook look, int date_kind) {
    if (look == CellLook::heading) return 6;
    return (look == CellLook::changed ? 3 : 0) + date_kind;
}

}  // namespace

Status SheetStream::open(const std::string& name, const std::string& what) {
    name_ = name;
    what_ = what;
    file_.reset(file_system().temporary_file());
    if (!file_) return Status::io_error("cannot create a temporary file for " + what);
    buffer_ = kHead;
    return Status::ok();
}

Status SheetStream::begin_row() {
    // rows_ counts every row, the heading included, and is checked before it is incremented.
    if (rows_ >= kMaxSheetRows)
        return Status::limit_exceeded("the sheet " + name_ + " would need more than 1,048,576 rows; "
                                      "save the report as .csv: " + what_);
    row_number_ = std::to_string(++rows_);
    column_ = 0;
    buffer_ += "<row r=\"" + row_number_ + "\">";
    return Status::ok();
}

void SheetStream::cell_start(CellLook look, int date_kind) {
    // Letters are worked out once per column and then reused for every later row.
    if (size_t(column_) >= letters_.size()) letters_.push_back(column_letters(column_));
    buffer_ += "<c r=\"";
    buffer_ += letters_[size_t(column_)];
    buffer_ += row_number_;
    buffer_ += '"';
    if (const int style = style_index(look, date_kind)) {
        buffer_ += " s=\"";
        append_integer(buffer_, style);
        buffer_ += '"';
    }
    ++column_;
}

void SheetStream::text(std::string_view text, CellLook look) {
    // The length limit is counted in UTF-16 units, not bytes.
    text = cut_to_utf16_units(text, kMaxCellCharacters);
    cell_start(look, 0);
    // xml:space="preserve" is added only where needed, so leading and trailing spaces survive.
    buffer_ += needs_space_preserve(text) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                          : " t=\"inlineStr\"><is><t>";
    append_xml_text(buffer_, text);
    buffer_ += "</t></is></c>";
}

void SheetStream::number(double value) {
    cell_start(CellLook::plain, 0);
    buffer_ += "><v>";
    append_number(buffer_, value);
    buffer_ += "</v></c>";
}

void SheetStream::value(const Value& v, const Field& field, CellLook look) {
    const bool numeric = v.kind() == Value::Kind::integer || v.kind() == Value::Kind::real;
    // A text value becomes an inline string whatever the field's type.
    if (v.kind() == Value::Kind::text) return text(v.as_text(), look);
    // A null or non-finite value gives no cell when plain, but gives an empty styled cell when
    // changed.
    if (!numeric || !std::isfinite(v.as_number())) {
        // An empty cell still shows the fill of a change (a value that became empty).
        if (look == CellLook::plain) return skip();
        cell_start(look, 0);
        buffer_ += "/>";
        return;
    }
    const double x = v.as_number();
    // Any nonzero value counts as true.
    if (field.type == FieldType::YesNo) {
        cell_start(look, 0);
        buffer_ += x != 0 ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
        return;
    }
    if (field.type == FieldType::DateTime) {
        // A whole number uses the date format and a fraction uses date-time: 3.0 gives style 1 (4
        // if changed) and 3.5 gives style 2.
        cell_start(look, x == std::floor(x) ? 1 : 2);
        buffer_ += "><v>";
        append_number(buffer_, excel_serial(x, false));
        buffer_ += "</v></c>";
        return;
    }
    cell_start(look, 0);
    buffer_ += "><v>";
    // An integer is written from its integer value rather than from the double.
    if (v.kind() == Value::Kind::integer) append_integer(buffer_, v.as_integer());
    else append_number(buffer_, x);
    buffer_ += "</v></c>";
}

Status SheetStream::end_row() {
    buffer_ += "</row>";
    return buffer_.size() >= kFlushAt ? flush() : Status::ok();
}

Status SheetStream::flush() {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size())
        return Status::io_error("cannot write the sheet " + name_ + " of " + what_);
    buffer_.clear();
    return Status::ok();
}

// fflush pushes the data into the file before the rewind, and after the move file_ is empty.
Status SheetStream::close(UniqueFile& out) {
    buffer_ += kTail;
    TABULON_RETURN_IF_ERROR(flush());
    if (std::fflush(file_.get()) != 0)
        return Status::io_error("cannot write the sheet " + name_ + " of " + what_);
    std::rewind(file_.get());
    out = std::move(file_);
    return Status::ok();
}

}  // namespace tabulon::diff
