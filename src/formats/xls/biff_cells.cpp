/*
 * Recovers, from a BIFF5 or BIFF8 workbook stream, the cached formula results and boolean
 * constants of one worksheet. read_globals first walks the globals substream to collect the
 * version, date system, code page, sheet offsets, number formats and each XF's format id. Records
 * then steps through the chosen sheet's substream, counting BOF/EOF depth so that nested
 * substreams are skipped. A FORMULA whose cached result is text leaves a pending cell, which the
 * following STRING record fills; PieceReader follows that text across CONTINUE records. Text is
 * decoded to UTF-8, and the gathered cells are sorted by row and then column.
 */
#include "formats/xls/biff_cells.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "formats/sheet/cell_values.h"
#include "formats/utf8.h"
#include "formats/xlsx/styles.h"

namespace tabulon::xls {
namespace {

enum : uint16_t {
    kFormula = 0x0006, kEof = 0x000A, kContinue = 0x003C, kDate1904 = 0x0022,
    kCodePage = 0x0042, kBoundSheet = 0x0085, kXf = 0x00E0, kBoolErr = 0x0205,
    kString = 0x0207, kFormat = 0x041E, kBof = 0x0809,
};

// Little-endian reads, as in every BIFF field.
uint16_t u16(const char* p) { return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8); }
uint32_t u32(const char* p) { return uint32_t(u16(p)) | uint32_t(u16(p + 2)) << 16; }

struct Record {
    uint16_t type = 0;
    const char* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
};

class Records {
public:
    // Holds a reference to stream, and each Record it yields points into that stream, so the
    // stream must outlive both.
    Records(const std::string& stream, size_t at) : s_(stream), at_(at) {}
    // False at the end of the stream or at a record that runs past it.
    bool next(Record& r) {
        if (at_ + 4 > s_.size()) return false;
        r.type = u16(s_.data() + at_);
        r.size = u16(s_.data() + at_ + 2);
        // A record running past the stream's end stops the walk, just as the end of the stream
        // does.
        if (at_ + 4 + r.size > s_.size()) return false;
        r.data = s_.data() + at_ + 4;
        r.offset = at_;
        at_ += 4 + r.size;
        return true;
    }
    // The next record's type without reading it; 0 at the end.
    uint16_t peek() const { return at_ + 4 <= s_.size() ? u16(s_.data() + at_) : 0; }

private:
    const std::string& s_;
    size_t at_;
};

// UTF-16LE code units to UTF-8 (surrogate pairs joined).
std::string utf16_text(const std::vector<uint16_t>& units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            // D83D DE00 joins to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; a surrogate without a
            // partner is passed on alone.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        append_utf8(out, c);
    }
    return out;
}

// Bytes in a Windows code page (BIFF5 text) to UTF-8; Latin-1 when iconv knows no such page.
std::string code_page_text(const std::string& bytes, uint16_t code_page) {
    // Code page 1200 is UTF-16LE; an odd trailing byte is dropped.
    if (code_page == 1200) {
        std::vector<uint16_t> units;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) units.push_back(u16(bytes.data() + i));
        return utf16_text(units);
    }
    // 0, 0x8000 and 0x8001 are read as CP1252. Any other n is asked of iconv as CPn, so 1251
    // becomes CP1251.
    const std::string from = code_page == 0 || code_page == 0x8000 || code_page == 0x8001
                                 ? std::string("CP1252")
                                 : "CP" + std::to_string(code_page);
    iconv_t cd = iconv_open("UTF-8", from.c_str());
    if (cd != iconv_t(-1)) {
        // Allows four output bytes per input byte, plus four.
        std::string out(bytes.size() * 4 + 4, '\0');
        char* in = const_cast<char*>(bytes.data());
        size_t in_left = bytes.size();
        char* to = out.data();
        size_t out_left = out.size();
        const size_t result = iconv(cd, &in, &in_left, &to, &out_left);
        iconv_close(cd);
        if (result != size_t(-1)) {
            out.resize(out.size() - out_left);
            return out;
        }
    }
    // For an unknown page or a failed conversion, each byte becomes the code point of the same
    // value.
    std::string out;
    for (unsigned char c : bytes) append_utf8(out, c);
    return out;
}

// A BIFF8 XLUnicodeString body (after its character count) spread over a record and its
// CONTINUE records: each continuation starts with a new high-byte flag.
struct PieceReader {
    std::vector<std::pair<const char*, size_t>> pieces;  // record bodies
    size_t piece = 0, at = 0;

    // at must already stand past the string's header. Returns false when the pieces run out, a
    // continuation is empty, or a unit would cross a piece; units read before that stay in units.
    bool read_units(size_t count, bool high_byte, std::vector<uint16_t>& units) {
        while (count > 0) {
            if (at >= pieces[piece].second) {
                if (++piece >= pieces.size()) return false;
                at = 0;
                if (pieces[piece].second == 0) return false;
                // Bit 0 of a continuation's first byte sets the width from there on, which may
                // differ from the first piece.
                high_byte = pieces[piece].first[at++] & 1;
            }
            const size_t width = high_byte ? 2 : 1;
            if (at + width > pieces[piece].second) return false;
            const char* p = pieces[piece].first + at;
            units.push_back(high_byte ? u16(p) : uint8_t(*p));
            at += width;
            --count;
        }
        return true;
    }
};

struct Globals {
    bool biff8 = true;
    bool date1904 = false;
    // 1252 stays when the globals hold no CodePage record.
    uint16_t code_page = 1252;
    std::vector<uint32_t> sheet_offsets;
    std::map<uint16_t, std::string> formats;
    std::vector<uint16_t> xf_formats;

    bool xf_is_date(uint16_t xf) const {
        // An XF index past the XF records counts as not a date. A FORMAT record's code for the id
        // takes precedence over the built-in list.
        if (xf >= xf_formats.size()) return false;
        const uint16_t id = xf_formats[xf];
        auto custom = formats.find(id);
        return custom != formats.end() ? xlsx::is_date_format_code(custom->second)
                                       : xlsx::is_builtin_date_format(id);
    }
};

// A short string of a BIFF5 record or a BIFF8 XLUnicodeString (16-bit count) at p.
std::string record_string(const Globals& g, const char* p, size_t size, bool count16) {
    // BIFF5 strings have no flags byte: a 1- or 2-byte count, then bytes in the workbook's code
    // page.
    if (!g.biff8) {
        const size_t header = count16 ? 2 : 1;
        if (size < header) return {};
        size_t n = count16 ? u16(p) : uint8_t(*p);
        n = std::min(n, size - header);
        return code_page_text(std::string(p + header, n), g.code_page);
    }
    const size_t header = count16 ? 3 : 2;
    if (size < header) return {};
    const size_t n = count16 ? u16(p) : uint8_t(*p);
    const bool high = p[header - 1] & 1;
    std::vector<uint16_t> units;
    // Characters past the record are dropped: a count of 5 two-byte units in 10 bytes, with a
    // 3-byte header, yields 3 units.
    for (size_t i = 0; i < n && header + (i + 1) * (high ? 2 : 1) <= size; ++i)
        units.push_back(high ? u16(p + header + 2 * i) : uint8_t(p[header + i]));
    return utf16_text(units);
}

Status read_globals(const std::string& stream, Globals& g) {
    Records records(stream, 0);
    Record r;
    if (!records.next(r) || r.type != kBof || r.size < 4)
        return Status::corrupt("the workbook stream does not start with a BOF record");
    // Version 0x0600 in BOF selects the BIFF8 layouts in everything below.
    g.biff8 = u16(r.data) == 0x0600;
    while (records.next(r) && r.type != kEof) {
        switch (r.type) {
            case kDate1904: if (r.size >= 2) g.date1904 = u16(r.data) == 1; break;
            case kCodePage: if (r.size >= 2) g.code_page = u16(r.data); break;
            case kBoundSheet: if (r.size >= 4) g.sheet_offsets.push_back(u32(r.data)); break;
            case kXf: if (r.size >= 4) g.xf_formats.push_back(u16(r.data + 2)); break;
            case kFormat:
                // The text is decoded with the code page seen so far, so for BIFF5 text to read
                // correctly, CodePage must come before the FORMAT records. The count is 16-bit in
                // BIFF8 and 8-bit in BIFF5.
                if (r.size >= 3) g.formats[u16(r.data)] =
                    record_string(g, r.data + 2, r.size - 2, g.biff8);
                break;
            default: break;
        }
    }
    return Status::ok();
}

// The text of a STRING record (a formula's text result) and its CONTINUE records.
std::string string_result(const Globals& g, const Record& first, Records& records) {
    if (!g.biff8) return record_string(g, first.data, first.size, true);
    if (first.size < 3) return {};
    PieceReader reader;
    reader.pieces.emplace_back(first.data, first.size);
    Record more;
    while (records.peek() == kContinue && records.next(more)) reader.pieces.emplace_back(more.data, more.size);
    const size_t count = u16(first.data);
    const bool high = first.data[2] & 1;
    // Skips the 2-byte count and the flags byte; a text cut short keeps the units read so far.
    reader.at = 3;
    std::vector<uint16_t> units;
    reader.read_units(count, high, units);
    return utf16_text(units);
}

void place(std::vector<PlacedCell>& out, uint32_t row, uint32_t column, sheet::Cell cell) {
    cell.column = column;
    out.push_back(PlacedCell{row, std::move(cell)});
}

}  // namespace

Status read_biff_extra_cells(const std::string& stream, size_t sheet_index,
                             std::vector<PlacedCell>& out) {
    out.clear();
    Globals g;
    TABULON_RETURN_IF_ERROR(read_globals(stream, g));
    // A sheet index past the BOUNDSHEET list gives no cells and no error.
    if (sheet_index >= g.sheet_offsets.size()) return Status::ok();
    Records records(stream, g.sheet_offsets[sheet_index]);
    Record r;
    if (!records.next(r) || r.type != kBof) return Status::ok();  // FreeXL found the sheet; trust it
    // Depth 1 is the worksheet itself; a nested BOF, such as an embedded chart, raises it until
    // the matching EOF.
    int depth = 1;
    int64_t pending_row = -1;
    uint32_t pending_column = 0;
    while (depth > 0 && records.next(r)) {
        if (r.type == kBof) { ++depth; continue; }
        if (r.type == kEof) { --depth; continue; }
        if (depth != 1) continue;  // inside an embedded chart
        // Row, column and XF take 6 bytes, and the cached result takes the next 8.
        if (r.type == kFormula && r.size >= 16) {
            const uint32_t row = u16(r.data), column = u16(r.data + 2);
            const uint16_t xf = u16(r.data + 4);
            const char* v = r.data + 6;
            // Every FORMULA cancels a pending text result, so a STRING fills only the last formula
            // before it.
            pending_row = -1;
            sheet::Cell cell;
            // 0xFFFF in the result's last two bytes marks a non-number. Its first byte then gives
            // the kind: 0 is text in a following STRING, and 1 is a boolean with its value in byte
            // 2.
            if (uint8_t(v[6]) == 0xFF && uint8_t(v[7]) == 0xFF) {
                switch (uint8_t(v[0])) {
                    case 0: pending_row = row; pending_column = column; break;  // text follows
                    case 1:
                        cell.kind = sheet::CellKind::boolean;
                        cell.number = v[2] ? 1 : 0;
                        place(out, row, column, cell);
                        break;
                    default: break;  // an error or an empty text
                }
                continue;
            }
            double number;
            std::memcpy(&number, v, 8);
            // The cell's XF format decides between date and number; a date serial is converted for
            // the workbook's date system.
            if (g.xf_is_date(xf)) {
                cell.kind = sheet::CellKind::date;
                cell.number = sheet::excel_serial_to_ole(number, g.date1904);
            } else {
                cell.kind = sheet::CellKind::number;
                cell.number = number;
            }
            place(out, row, column, cell);
        } else if (r.type == kString && pending_row >= 0) {
            sheet::Cell cell;
            cell.kind = sheet::CellKind::text;
            cell.text = string_result(g, r, records);
            // An empty STRING leaves the cell out.
            if (!cell.text.empty()) place(out, uint32_t(pending_row), pending_column, cell);
            pending_row = -1;
        } else if (r.type == kBoolErr && r.size >= 8) {
            // Byte 6 holds the value, and byte 7 is nonzero for an error.
            if (r.data[7] != 0) continue;  // an error value
            sheet::Cell cell;
            cell.kind = sheet::CellKind::boolean;
            cell.number = r.data[6] ? 1 : 0;
            place(out, u16(r.data), u16(r.data + 2), cell);
        }
    }
    // The sort is stable, so cells with the same row and column keep their stream order.
    std::stable_sort(out.begin(), out.end(), [](const PlacedCell& a, const PlacedCell& b) {
        return a.row != b.row ? a.row < b.row : a.cell.column < b.cell.column;
    });
    return Status::ok();
}

}  // namespace tabulon::xls
