#include "formats/xlsx/sheet_cells.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

#include "formats/background_task.h"
#include "formats/sheet/cell_values.h"
#include "formats/xlsx/shared_strings.h"
#include "formats/xlsx/xml_stream.h"

namespace tabulon::xlsx {
namespace {

using sheet::Cell;
using sheet::CellKind;
using sheet::SheetRow;

constexpr size_t kChunk = 1 << 16;
constexpr size_t kMaxCellBytes = size_t(16) << 20;
constexpr size_t kMaxRowBytes = size_t(256) << 20;

enum class CellType : uint8_t { number, shared, inline_string, formula_string, boolean, error, date };

CellType cell_type(const char* t) {
    if (!t) return CellType::number;
    if (std::strcmp(t, "s") == 0) return CellType::shared;
    if (std::strcmp(t, "inlineStr") == 0) return CellType::inline_string;
    if (std::strcmp(t, "str") == 0) return CellType::formula_string;
    if (std::strcmp(t, "b") == 0) return CellType::boolean;
    if (std::strcmp(t, "e") == 0) return CellType::error;
    if (std::strcmp(t, "d") == 0) return CellType::date;
    return CellType::number;
}

bool parse_unsigned(const char* text, uint32_t& out) {
    const char* end = text + std::strlen(text);
    auto result = std::from_chars(text, end, out);
    return result.ec == std::errc() && result.ptr == end;
}

bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Values are read with the blanks around them dropped: pretty-printed sheets put line breaks
// inside <v>.
std::string_view trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && is_blank(text[begin])) ++begin;
    while (end > begin && is_blank(text[end - 1])) --end;
    return std::string_view(text).substr(begin, end - begin);
}

bool parse_index(const std::string& text, uint32_t& out) {
    const std::string_view digits = trimmed(text);
    auto result = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return !digits.empty() && result.ec == std::errc() && result.ptr == digits.data() + digits.size();
}

bool parse_double(const std::string& text, double& out) {
    const std::string_view value = trimmed(text);
    const char* begin = value.data();
    const char* end = begin + value.size();
    if (begin < end && *begin == '+') ++begin;
    auto result = std::from_chars(begin, end, out);
    // "inf", "nan" and digits beyond a Double's range are no number a sheet can hold.
    return begin < end && result.ec == std::errc() && result.ptr == end && std::isfinite(out);
}

class SheetHandler : public XmlHandler {
public:
    SheetHandler(const CellContext& context, std::deque<SheetRow>& rows)
        : context_(context), rows_(rows) {}

    void start(std::string_view name, const char** attributes) override {
        if (name == "sheetData") {
            in_data_ = true;
        } else if (!in_data_) {
            return;
        } else if (name == "row") {
            start_row(attribute(attributes, "r"));
        } else if (name == "c") {
            start_cell(attributes);
        } else if (!in_cell_) {
            return;
        } else if (name == "v") {
            in_value_ = true;
        } else if (name == "is") {
            in_inline_ = true;
            inline_text_ = StringItemText();
        } else if (in_inline_) {
            inline_text_.start(name);
        }
    }

    void end(std::string_view name) override {
        if (!in_data_) return;
        if (name == "sheetData") {
            in_data_ = false;
        } else if (name == "row") {
            end_row();
        } else if (name == "c") {
            end_cell();
        } else if (name == "v") {
            in_value_ = false;
        } else if (name == "is") {
            in_inline_ = false;
        } else if (in_inline_) {
            inline_text_.end(name);
        }
    }

    void text(std::string_view chars) override {
        if (!in_cell_) return;
        if (in_value_ || (in_inline_ && inline_text_.collecting())) {
            if (value_.size() + chars.size() > kMaxCellBytes) {
                fail(Status::limit_exceeded("a cell holds more than 16 MiB of text"));
                return;
            }
            value_.append(chars);
        }
    }

private:
    void start_row(const char* r) {
        uint32_t number = 0;
        int64_t index = previous_row_ + 1;
        if (r) {
            if (!parse_unsigned(r, number) || number == 0 || number > sheet::kMaxSheetRows) {
                fail(Status::corrupt(std::string("a row number out of range: ") + r));
                return;
            }
            // Rows come in ascending order; one that does not is read after the one before.
            index = std::max<int64_t>(int64_t(number) - 1, previous_row_ + 1);
        }
        if (index >= int64_t(sheet::kMaxSheetRows)) {
            fail(Status::corrupt("more rows than a worksheet holds"));
            return;
        }
        row_.index = uint32_t(index);
        row_.cells.clear();
        row_.cells.reserve(last_width_);
        row_bytes_ = 0;
        previous_row_ = index;
        previous_column_ = -1;
        in_row_ = true;
        sorted_ = true;
    }

    void end_row() {
        if (!in_row_) return;
        in_row_ = false;
        if (row_.cells.empty()) return;
        last_width_ = row_.cells.size();
        if (!sorted_) {
            std::stable_sort(row_.cells.begin(), row_.cells.end(),
                             [](const Cell& a, const Cell& b) { return a.column < b.column; });
        }
        rows_.push_back(std::move(row_));
        row_ = SheetRow();
    }

    void start_cell(const char** attributes) {
        if (!in_row_) return;  // a cell outside any row is not part of the sheet
        const char* r = attribute(attributes, "r");
        uint32_t column = uint32_t(previous_column_ + 1);
        if (r && !parse_column(r, column)) {
            fail(Status::corrupt(std::string("a cell reference that is not one: ") + r));
            return;
        }
        if (column >= sheet::kMaxSheetColumns) {
            fail(Status::corrupt("more columns than a worksheet holds"));
            return;
        }
        if (int64_t(column) <= previous_column_) sorted_ = false;
        previous_column_ = column;
        column_ = column;
        type_ = cell_type(attribute(attributes, "t"));
        const char* s = attribute(attributes, "s");
        style_ = 0;
        if (s && !parse_unsigned(s, style_)) style_ = 0;
        value_.clear();
        in_cell_ = true;
        in_value_ = false;
        in_inline_ = false;
    }

    void end_cell() {
        if (!in_cell_) return;
        in_cell_ = false;
        Cell cell;
        cell.column = column_;
        if (!fill(cell) || cell.kind == CellKind::empty) return;
        row_bytes_ += cell.text.size() + sizeof(Cell);
        if (row_.cells.size() >= sheet::kMaxSheetColumns || row_bytes_ > kMaxRowBytes) {
            fail(Status::limit_exceeded("row " + std::to_string(row_.index + 1) +
                                        " holds more cells or text than a worksheet row can"));
            return;
        }
        row_.cells.push_back(std::move(cell));
    }

    // Sets the cell's kind and value from the collected text; false on a fault (reported).
    bool fill(Cell& cell) {
        switch (type_) {
            case CellType::shared: {
                uint32_t index = 0;
                if (value_.empty()) return true;
                if (!parse_index(value_, index) ||
                    index >= context_.shared_strings.size()) {
                    fail(Status::corrupt("a cell points at shared string " + value_ +
                                         ", which the workbook does not have"));
                    return false;
                }
                cell.kind = CellKind::text;
                cell.text = context_.shared_strings[index];
                return true;
            }
            case CellType::inline_string:
            case CellType::formula_string:
                decode_escapes(value_);
                cell.kind = CellKind::text;
                cell.text = std::move(value_);
                return true;
            case CellType::boolean:
                if (value_.empty()) return true;
                cell.kind = CellKind::boolean;
                cell.number = (trimmed(value_) == "1" || trimmed(value_) == "true") ? 1 : 0;
                return true;
            case CellType::error:
                return true;
            case CellType::date:
                if (value_.empty()) return true;
                if (sheet::parse_iso_datetime(value_, cell.number)) {
                    cell.kind = CellKind::date;
                } else {
                    cell.kind = CellKind::text;
                    cell.text = std::move(value_);
                }
                return true;
            case CellType::number:
                break;
        }
        if (trimmed(value_).empty()) return true;
        if (!parse_double(value_, cell.number)) {
            // A number cell whose value is no number: keep what it says.
            cell.kind = CellKind::text;
            cell.text = std::move(value_);
            return true;
        }
        if (style_ < context_.xf_is_date.size() && context_.xf_is_date[style_]) {
            cell.kind = CellKind::date;
            cell.number = sheet::excel_serial_to_ole(cell.number, context_.date1904);
        } else {
            cell.kind = CellKind::number;
        }
        return true;
    }

    const CellContext& context_;
    std::deque<SheetRow>& rows_;
    bool in_data_ = false, in_row_ = false, in_cell_ = false, in_value_ = false;
    bool in_inline_ = false, sorted_ = true;
    int64_t previous_row_ = -1, previous_column_ = -1;
    size_t last_width_ = 0;
    size_t row_bytes_ = 0;
    SheetRow row_;
    uint32_t column_ = 0, style_ = 0;
    CellType type_ = CellType::number;
    std::string value_;
    StringItemText inline_text_;
};

size_t row_bytes(const SheetRow& row) {
    size_t n = sizeof(SheetRow) + row.cells.capacity() * sizeof(Cell);
    for (const Cell& cell : row.cells)
        if (cell.text.capacity() > 15) n += cell.text.capacity();   // beyond the inline buffer
    return n;
}

// A second parse of the worksheet part on a thread of its own, fed the bytes of the first
// reading as that reading goes. A sheet's first reading only learns its layout (the pass that
// guesses the column types); this one keeps the rows meanwhile, so the reading after rewind()
// starts from rows already parsed and the two parses run on two cores. It holds at most
// `max_bytes` (rows kept and pieces waiting), and stops at an error in the part: the later
// reading then parses the rest of the part itself, after the rows kept, and meets the error
// there.
class EarlyRows {
public:
    EarlyRows(const CellContext& context, std::string what, size_t max_bytes)
        : max_bytes_(max_bytes), handler_(context, parsed_), xml_(handler_, std::move(what)),
          task_([this] { parse(); }, BackgroundTask::Otherwise::skip,
                [this](std::exception_ptr thrown) {
                    if (thrown) give_up();
                }) {}

    ~EarlyRows() { finish(); }

    EarlyRows(const EarlyRows&) = delete;
    EarlyRows& operator=(const EarlyRows&) = delete;

    // A copy of the next piece of the part, `final` with the last one. Never waits: past the
    // bound the parse stops instead.
    void feed(const char* data, size_t size, bool final) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopped_) return;
            if (held_bytes_ + size > max_bytes_) {
                stopped_ = true;
            } else {
                pieces_.push_back(Piece{std::string(data, size), final});
                held_bytes_ += size;
            }
        }
        wake_.notify_one();
    }

    // Lets the thread parse what it was given, then ends it.
    void finish() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        wake_.notify_one();
        (void)task_.wait();   // what it threw ended the parse early: the rest is read later
    }

    // False when no thread could be had: nothing is parsed ahead.
    bool running() const { return task_.ran(); }

    // After finish(): the rows kept, the first rows of the sheet in order, and whether they
    // are all of its rows.
    std::deque<SheetRow>& rows() { return kept_; }
    bool complete() const { return complete_; }

private:
    struct Piece {
        std::string bytes;
        bool final = false;
    };

    // Out of memory, most likely: the rows kept so far stay good, the rest is read later.
    void give_up() {
        std::lock_guard<std::mutex> lock(mutex_);
        complete_ = false;
        stopped_ = true;
    }

    void parse() {
        for (;;) {
            Piece piece;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stopped_ || closing_ || !pieces_.empty(); });
                if (stopped_ || pieces_.empty()) {   // given up, or closed with nothing left
                    stopped_ = true;
                    return;
                }
                piece = std::move(pieces_.front());
                pieces_.pop_front();
                held_bytes_ -= piece.bytes.size();
            }
            const bool parsed = xml_.feed(piece.bytes.data(), piece.bytes.size(), piece.final).is_ok();
            size_t kept = 0;
            while (!parsed_.empty()) {
                kept += row_bytes(parsed_.front());
                kept_.push_back(std::move(parsed_.front()));
                parsed_.pop_front();
            }
            std::lock_guard<std::mutex> lock(mutex_);
            held_bytes_ += kept;
            complete_ = parsed && piece.final;
            if (!parsed || piece.final || held_bytes_ > max_bytes_) {
                stopped_ = true;
                return;
            }
        }
    }

    const size_t max_bytes_;
    std::deque<SheetRow> parsed_;   // what the handler closed during one feed
    SheetHandler handler_;
    XmlStream xml_;
    std::deque<SheetRow> kept_;
    bool complete_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Piece> pieces_;      // under mutex_
    size_t held_bytes_ = 0;         // under mutex_: pieces waiting plus rows kept
    bool stopped_ = false;          // under mutex_: takes no more pieces
    bool closing_ = false;          // under mutex_
    BackgroundTask task_;           // last: starts once the members above are made
};

class SheetCells : public sheet::CellSource {
public:
    SheetCells(std::shared_ptr<const void> keep_alive, const ZipPackage& package,
               const CellContext& context, std::string part, std::string sheet,
               size_t early_bytes)
        : keep_alive_(std::move(keep_alive)), package_(package), context_(context),
          part_(std::move(part)), sheet_(std::move(sheet)), early_bytes_(early_bytes),
          buffer_(kChunk) {}

    Status rewind() override {
        rows_.clear();
        early_rows_.clear();
        xml_.reset();
        handler_.reset();
        stream_.reset();
        ended_ = false;
        skip_ = 0;
        if (early_) {
            early_->finish();
            early_rows_ = std::move(early_->rows());
            ended_ = early_->complete();
            skip_ = ended_ ? 0 : early_rows_.size();
            early_.reset();
        }
        return Status::ok();
    }

    Status next_row(SheetRow& row, bool& has_row) override {
        if (!early_rows_.empty()) {
            row = std::move(early_rows_.front());
            early_rows_.pop_front();
            has_row = true;
            return Status::ok();
        }
        while (rows_.empty() && !ended_) {
            if (!stream_) TABULON_RETURN_IF_ERROR(start());
            size_t got = 0;
            buffer_.resize(xml_->next_piece_size());
            TABULON_RETURN_IF_ERROR(stream_->read(buffer_.data(), buffer_.size(), got));
            if (early_) early_->feed(buffer_.data(), got, got == 0);
            TABULON_RETURN_IF_ERROR(xml_->feed(buffer_.data(), got, got == 0));
            if (got == 0) ended_ = true;
            for (; skip_ > 0 && !rows_.empty(); --skip_) rows_.pop_front();   // kept early
        }
        has_row = !rows_.empty();
        if (has_row) {
            row = std::move(rows_.front());
            rows_.pop_front();
        }
        return Status::ok();
    }

private:
    Status start() {
        TABULON_RETURN_IF_ERROR(package_.open_part(part_, stream_));
        const std::string what =
            "sheet \"" + sheet_ + "\" (" + part_ + ") of workbook " + package_.name();
        handler_ = std::make_unique<SheetHandler>(context_, rows_);
        xml_ = std::make_unique<XmlStream>(*handler_, what);
        // Only the first reading is parsed twice: it is the one a rewind follows.
        if (++readings_ == 1 && early_bytes_ > 0) {
            early_ = std::make_unique<EarlyRows>(context_, what, early_bytes_);
            if (!early_->running()) early_.reset();
        }
        return Status::ok();
    }

    std::shared_ptr<const void> keep_alive_;
    const ZipPackage& package_;
    const CellContext& context_;
    std::string part_, sheet_;
    const size_t early_bytes_;
    std::vector<char> buffer_;
    std::deque<SheetRow> rows_;
    std::deque<SheetRow> early_rows_;   // served before rows_ after a rewind
    size_t skip_ = 0;                   // rows of this parse already served from early_rows_
    int readings_ = 0;
    std::unique_ptr<PartStream> stream_;
    std::unique_ptr<SheetHandler> handler_;
    std::unique_ptr<XmlStream> xml_;   // declared after handler_: freed first
    std::unique_ptr<EarlyRows> early_;
    bool ended_ = false;
};

}  // namespace

bool parse_column(const char* reference, uint32_t& column) {
    uint64_t value = 0;
    size_t letters = 0;
    for (const char* p = reference; *p; ++p) {
        char c = *p;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') break;
        value = value * 26 + uint64_t(c - 'A' + 1);
        if (++letters > 3) return false;
    }
    if (letters == 0) return false;
    column = uint32_t(value - 1);
    return true;
}

std::unique_ptr<sheet::CellSource> make_sheet_cells(std::shared_ptr<const void> keep_alive,
                                                    const ZipPackage& package,
                                                    const CellContext& context,
                                                    std::string part, std::string sheet,
                                                    size_t early_bytes) {
    return std::make_unique<SheetCells>(std::move(keep_alive), package, context, std::move(part),
                                        std::move(sheet), early_bytes);
}

}  // namespace tabulon::xlsx
