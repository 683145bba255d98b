// An Excel 97-2003 workbook with one worksheet: BIFF8 ([MS-XLS]) in a compound file ([MS-CFB]).
// Layout of the Workbook stream:
//
//   globals   BOF, interface and WriteAccess, CODEPAGE 1200, DSF, RRTABID, protection (off),
//             WINDOW1, options (1900 date system), 4 FONT, 2 FORMAT (dates), 15 style XF,
//             3 cell XF (15 general, 16 date, 17 date-time), STYLE, USESELFS, BOUNDSHEET, COUNTRY,
//             SST + CONTINUE, EXTSST, EOF
//   worksheet BOF, calculation and print settings, DEFCOLWIDTH, COLINFO (date columns wide
//             enough for a date-time), DIMENSIONS, cells (LABELSST / NUMBER / BOOLERR, row by row), WINDOW2, EOF
//   zeros up to 4,096 bytes when the stream is shorter (so it needs no mini stream)
//
// The cells are written streaming to a temporary file while the string table grows; the file is
// then assembled beside the target and linked into place, so an existing file is never replaced
// and a refusal leaves nothing behind. Read by FreeXL in xls_reader.

#include "formats/xls/xls_writer.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "formats/byte_source.h"
#include "formats/file_system.h"
#include "formats/cfb/cfb_writer.h"
#include "formats/xls/biff8_records.h"
#include "formats/xls/biff8_sst.h"
#include "formats/xlsx/export_sheet_name.h"
#include "formats/xlsx/sheet_xml_writer.h"
#include "formats/xlsx/utf8_writer.h"

namespace tabulon::xls {

using namespace biff8;

namespace {

constexpr int64_t kMaxRows = 65536;
constexpr size_t kMaxColumns = 256;
constexpr uint16_t kGeneralXf = 15, kDateXf = 16, kDateTimeXf = 17;
constexpr size_t kFlushSize = 1 << 16;
constexpr uint16_t kDateWidth = 20 * 256;  // "yyyy-mm-dd hh:mm:ss" and a margin


std::string cut(const std::string& text) {
    return std::string(xlsx::writer::cut_to_utf16_units(text, xlsx::writer::kMaxCellCharacters));
}

std::string globals_before_sheet_list() {
    std::string g = bof(SubstreamType::globals) + globals_head() + window1() + globals_options();
    for (int i = 0; i < 4; ++i) g += font(u"宋体", 220, 134);
    g += format(164, u"yyyy\\-mm\\-dd") + format(165, u"yyyy\\-mm\\-dd\\ hh:mm:ss");
    for (int i = 0; i < 15; ++i) g += style_xf();
    g += cell_xf(0) + cell_xf(164) + cell_xf(165) + style_normal();
    return g + value_record(0x0160, 0);  // UsesELFs
}

// The cell records of the sheet, written to a temporary file as the rows arrive.
class CellStream {
public:
    explicit CellStream(std::FILE* out) : out_(out) { buf_.reserve(kFlushSize * 2); }
    void add(const std::string& record) { buf_ += record; }
    bool maybe_flush() { return buf_.size() < kFlushSize || flush(); }
    bool flush() {
        bool ok = std::fwrite(buf_.data(), 1, buf_.size(), out_) == buf_.size();
        size_ += buf_.size();
        buf_.clear();
        return ok;
    }
    uint64_t size() const { return size_; }

private:
    std::FILE* out_;
    std::string buf_;
    uint64_t size_ = 0;
};

void add_cell(CellStream& cells, SharedStrings& sst, uint16_t r, uint16_t c, const Field& f,
              const Value& v) {
    switch (v.kind()) {
    case Value::Kind::null:
    case Value::Kind::blob:
        return;
    case Value::Kind::text:
        return cells.add(label_sst(r, c, kGeneralXf, sst.add(cut(v.as_text()))));
    case Value::Kind::integer:
    case Value::Kind::real:
        break;
    }
    double x = v.as_number();
    if (f.type == FieldType::YesNo) return cells.add(bool_err(r, c, kGeneralXf, x != 0));
    if (!std::isfinite(x)) return;
    if (f.type == FieldType::DateTime)
        return cells.add(number(r, c, x == std::floor(x) ? kDateXf : kDateTimeXf,
                                xlsx::writer::excel_serial(x, false)));
    cells.add(number(r, c, kGeneralXf, x));
}

Status write_cells(TableReader& rows, SharedStrings& sst, std::FILE* out, const std::string& path,
                   uint32_t& row_count) {
    const std::vector<Field>& fields = rows.fields();
    CellStream cells(out);
    for (size_t i = 0; i < fields.size(); ++i)
        cells.add(label_sst(0, uint16_t(i), kGeneralXf, sst.add(cut(fields[i].name))));
    int64_t r = 1;
    Row row;
    for (;; ++r) {
        bool has_row = false;
        TABULON_RETURN_IF_ERROR(rows.next(row, has_row));
        if (!has_row) break;
        if (r >= kMaxRows)
            return Status::limit_exceeded(
                "the table has more than 65,535 rows; an Excel 97-2003 worksheet holds 65,536 rows "
                "including the header row: " + path);
        for (size_t i = 0; i < fields.size() && i < row.size(); ++i)
            add_cell(cells, sst, uint16_t(r), uint16_t(i), fields[i], row[i]);
        if (!cells.maybe_flush()) return Status::io_error("cannot write a temporary file for " + path);
    }
    if (!cells.flush() || std::fflush(out) != 0)
        return Status::io_error("cannot write a temporary file for " + path);
    row_count = uint32_t(r);
    return Status::ok();
}

bool copy_file(std::FILE* from, std::FILE* to) {
    std::rewind(from);
    std::string buf(1 << 16, '\0');
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), from)) > 0)
        if (std::fwrite(buf.data(), 1, n, to) != n) return false;
    return !std::ferror(from);
}

}  // namespace

Status write_workbook(const std::string& path, const std::string& sheet, TableReader& rows) {
    std::string name = xlsx::writer::export_sheet_name(sheet);
    if (name.empty())
        return Status::invalid_argument("\"" + sheet + "\" cannot name an Excel worksheet");
    if (rows.fields().size() > kMaxColumns)
        return Status::limit_exceeded("the table has " + std::to_string(rows.fields().size()) +
                                      " columns; an Excel 97-2003 worksheet holds at most 256: " +
                                      path);
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return Status::already_exists("the file already exists: " + path);

    UniqueFile cells_file(file_system().temporary_file());
    if (!cells_file) return Status::io_error("cannot create a temporary file for " + path);
    SharedStrings sst;
    uint32_t row_count = 0;
    TABULON_RETURN_IF_ERROR(write_cells(rows, sst, cells_file.get(), path, row_count));
    uint64_t cells_size = uint64_t(std::ftell(cells_file.get()));

    std::string globals = globals_before_sheet_list();
    size_t sheet_entry = globals.size();
    globals += bound_sheet(0, xlsx::writer::utf8_to_utf16(name));
    globals += country_china();
    globals += sst.records(uint32_t(globals.size()));
    globals += eof();
    uint32_t sheet_offset = uint32_t(globals.size());
    for (int i = 0; i < 4; ++i) globals[sheet_entry + 4 + i] = char((sheet_offset >> (8 * i)) & 0xFF);
    std::string head = bof(SubstreamType::worksheet) + sheet_settings();
    for (size_t i = 0; i < rows.fields().size(); ++i)
        if (rows.fields()[i].type == FieldType::DateTime) head += column_info(uint16_t(i), kDateWidth);
    head += dimensions(row_count, uint16_t(rows.fields().size()));
    std::string tail = window2() + eof();
    uint64_t size = globals.size() + head.size() + cells_size + tail.size();
    if (size < cfb::kMiniStreamCutoff) tail.append(cfb::kMiniStreamCutoff - size, '\0');
    size = std::max<uint64_t>(size, cfb::kMiniStreamCutoff);

    // Written beside `path` and linked into place when complete; never over an existing file.
    AtomicFile out;
    TABULON_RETURN_IF_ERROR(out.create(path));
    auto put = [](std::FILE* f, const std::string& s) {
        return std::fwrite(s.data(), 1, s.size(), f) == s.size();
    };
    const Status s = cfb::write_single_stream_file(out.stream(), u"Workbook", size, [&](std::FILE* f) {
        return put(f, globals) && put(f, head) && copy_file(cells_file.get(), f) && put(f, tail);
    });
    if (!s) return Status::io_error("cannot write " + path + ": " + s.message());
    return out.commit();
}

}  // namespace tabulon::xls
