/*
 * Writes a table as a dBASE III file in two passes. spool_rows reads every row once, appends each
 * value to a temporary file as a tagged binary entry and keeps per-column maxima in ColumnStats.
 * plan_columns turns those maxima into field names, types and widths, and header_bytes builds the
 * header from the planned columns and the row count. write_records then replays the spool in the
 * same column order, formats each value into a fixed-width record and sends long text to the
 * MemoWriter. write_dbf runs these steps in that order, and write_dbf_file adds the .dbt path and
 * the commit of both files.
 */
#include "formats/dbf/dbf_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <unordered_set>

#include "formats/ascii_text.h"
#include "formats/dbf/dbf_format.h"
#include "formats/dbf/dbf_memo.h"
#include "formats/encoding.h"
#include "formats/file_system.h"
#include "formats/ole_date.h"

namespace tabulon {

using namespace dbf;

namespace {

// ---- Spool: rows kept in a temporary file while the column widths are measured ----

enum Tag : uint8_t { kNull, kInt, kReal, kText };


// Maxima gathered by spool_rows for one column and read by plan_columns to size the field;
// integer_digits starts at 1, so a column with no numbers still gets a one-digit whole part.
struct ColumnStats {
    size_t text_bytes = 0;     // longest encoded text
    int integer_digits = 1;    // longest integer part, with its minus sign
    int decimals = 0;          // most decimals a value needs
    bool decimals_cut = false; // some value needs more than a field holds
    bool all_finite = true;
};

// One planned dBASE field: type is the descriptor letter (C, M, N, D or L), length and decimals go
// into the descriptor and set the field's slice of each record, and source keeps the table's own
// type.
struct Column {
    std::string name;   // encoded, at most 10 bytes
    char type = 'C';
    int length = 1;
    int decimals = 0;
    FieldType source = FieldType::Text;
};

// Bytes go in host order; write_records reads them back through SpoolReader with the same sizes,
// so no byte order needs fixing.
void put_raw(std::string& buf, const void* p, size_t n) {
    buf.append(static_cast<const char*>(p), n);
}

// Digits before and after the point of the shortest form that reads back as d.
void measure_real(double d, FieldType type, ColumnStats& st) {
    // Infinities and NaN leave the stats as they are; write_records leaves such values blank in N
    // fields.
    if (!std::isfinite(d)) return;
    char buf[400];
    // Fixed format with no precision gives the shortest digits that read back exactly; Single
    // values go through float so that 0.1f measures as 0.1 and not as the digits of its double
    // widening. Example: -12.25 gives "-12.25", so whole is 3 (the sign counts) and frac is 2.
    auto r = type == FieldType::Single
                 ? std::to_chars(buf, buf + sizeof buf, float(d), std::chars_format::fixed)
                 : std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    if (r.ec != std::errc()) return;
    std::string_view s(buf, size_t(r.ptr - buf));
    const size_t point = s.find('.');
    int whole = int(point == std::string_view::npos ? s.size() : point);
    int frac = point == std::string_view::npos ? 0 : int(s.size() - point - 1);
    // Currency keeps at most four decimals, whatever its double shows.
    if (type == FieldType::Currency) frac = std::min(frac, 4);
    st.integer_digits = std::max(st.integer_digits, whole);
    // Decimals beyond kMaxDecimals are noted so plan_columns reserves a digit for the carry that
    // rounding may cause.
    st.decimals_cut |= frac > kMaxDecimals;
    st.decimals = std::max(st.decimals, std::min(frac, kMaxDecimals));
}

// Width of v in decimal with its minus sign: -123 gives 4.
int digits_of(int64_t v) {
    return int(std::to_string(v).size());
}

// First pass: writes one tagged entry per field to the spool, in field order, and updates stats;
// count returns the number of rows. kNull is the tag alone, kInt and kReal carry 8 raw bytes,
// kText carries a 4-byte length and then the GB18030 bytes.
Status spool_rows(TableReader& rows, std::FILE* spool, std::vector<ColumnStats>& stats,
                  uint64_t& count) {
    const auto& fields = rows.fields();
    stats.assign(fields.size(), {});
    Transcoder to_file;
    // Text is converted once here, so the widths measured are exactly the bytes written later.
    TABULON_RETURN_IF_ERROR(to_file.open(kUtf8, kWriteEncoding));
    Row row;
    std::string buf, text;
    count = 0;
    for (;;) {
        bool has = false;
        TABULON_RETURN_IF_ERROR(rows.next(row, has));
        if (!has) break;
        // The header keeps the record count in 32 bits, so a row past that limit fails the write.
        if (++count > 0xFFFFFFFFu) return Status::limit_exceeded("too many rows for a dBASE table");
        for (size_t i = 0; i < fields.size(); ++i) {
            // Rows shorter than the field list are padded with nulls.
            const Value v = i < row.size() ? row[i] : Value::null();
            const FieldType t = fields[i].type;
            ColumnStats& st = stats[i];
            // Blobs are spooled as null in every column type.
            if (v.is_null() || v.kind() == Value::Kind::blob ||
                (v.kind() == Value::Kind::text && !holds_text(t))) {
                buf.push_back(char(kNull));   // text in a number or date column: not written
            } else if (v.kind() == Value::Kind::text || holds_text(t)) {
                text.clear();
                size_t used = 0;
                std::string shown;
                if (v.kind() == Value::Kind::integer) shown = std::to_string(v.as_integer());
                else if (v.kind() == Value::Kind::real) {
                    char num[64];
                    auto r = std::to_chars(num, num + sizeof num, v.as_real());
                    shown.assign(num, r.ptr);
                }
                // Invalid UTF-8 becomes '?' instead of failing the write.
                TABULON_RETURN_IF_ERROR(to_file.convert(v.kind() == Value::Kind::text ? v.as_text() : shown,
                                                        text, true, used, true));
                st.text_bytes = std::max(st.text_bytes, text.size());
                const uint32_t n = uint32_t(text.size());
                buf.push_back(char(kText));
                put_raw(buf, &n, 4);
                buf += text;
            } else if (v.kind() == Value::Kind::integer) {
                const int64_t x = v.as_integer();
                // An integer counts only toward the whole-part width, leaving the decimals to the
                // reals of the column.
                st.integer_digits = std::max(st.integer_digits, digits_of(x));
                buf.push_back(char(kInt));
                put_raw(buf, &x, 8);
            } else {
                const double d = v.as_real();
                // A real in an integer column is measured as it will be written, rounded: 99.6
                // counts as 100, three digits. Date/Time reals are not measured because D fields
                // have a fixed width.
                if (holds_integer(t)) {
                    st.integer_digits =
                        std::max(st.integer_digits, digits_of(int64_t(std::llround(d))));
                } else if (t != FieldType::DateTime) {
                    measure_real(d, t, st);
                }
                buf.push_back(char(kReal));
                put_raw(buf, &d, 8);
            }
        }
        // The buffer is flushed once it reaches 1 MiB, checked after each whole row.
        if (buf.size() >= (1u << 20)) {
            if (std::fwrite(buf.data(), 1, buf.size(), spool) != buf.size())
                return Status::io_error("cannot write the temporary spool file");
            buf.clear();
        }
    }
    if (!buf.empty() && std::fwrite(buf.data(), 1, buf.size(), spool) != buf.size())
        return Status::io_error("cannot write the temporary spool file");
    return Status::ok();
}

// ---- Layout ----

// The name cut to at most max_bytes of GB18030, never inside a character.
std::string cut_name(const std::string& utf8, size_t max_bytes) {
    std::string out, one;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = uint8_t(utf8[i]);
        // Length of the UTF-8 sequence from its lead byte; a stray continuation byte counts as
        // one. Each character is encoded alone, so the cut falls between characters:
        // "CustomerName" with 10 gives "CustomerNa".
        const size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        one = encode_for_writing(utf8.substr(i, n));
        // Stops at the first character that does not fit, so no partial character is kept.
        if (out.size() + one.size() > max_bytes) break;
        out += one;
        i += n;
    }
    return out;
}


// Turns fields and stats into columns in the same order; fails on no fields, too many fields, a
// whole part too wide, Binary or OLE columns, or a record wider than 16 bits can state.
Status plan_columns(const std::vector<Field>& fields, const std::vector<ColumnStats>& stats,
                    std::vector<Column>& out) {
    if (fields.empty()) return Status::invalid_argument("a dBASE table needs at least one column");
    if (fields.size() > size_t(kMaxFields))
        return Status::limit_exceeded("a dBASE table holds at most 255 fields, not " +
                                      std::to_string(fields.size()));
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        const ColumnStats& st = stats[i];
        Column c;
        c.source = f.type;
        // An unnamed field is called F with its 1-based position.
        std::string name = f.name.empty() ? "F" + std::to_string(i + 1) : f.name;
        c.name = cut_name(name, 10);
        if (c.name.empty()) c.name = "F" + std::to_string(i + 1);
        // Names are compared in ASCII upper case; a clash gets _1, _2 and so on, with the base cut
        // to leave room: a second "CustomerName" becomes "Customer_1".
        for (int k = 1; seen.count(ascii_upper(c.name)); ++k) {
            const std::string suffix = "_" + std::to_string(k);
            c.name = cut_name(name, 10 - suffix.size()) + suffix;
        }
        seen.insert(ascii_upper(c.name));
        switch (f.type) {
        case FieldType::Text: case FieldType::Guid:
            // A memo field holds a block number in the memo file, 10 characters wide; a C field is
            // as wide as the longest encoded value, at least 1.
            if (st.text_bytes > size_t(kMaxCharWidth)) { c.type = 'M'; c.length = 10; }
            else { c.type = 'C'; c.length = std::max<int>(1, int(st.text_bytes)); }
            break;
        case FieldType::Memo: c.type = 'M'; c.length = 10; break;
        // Integer widths start from a minimum per type and grow to the widest value seen, sign
        // included.
        case FieldType::Byte: c.type = 'N'; c.length = std::max(3, st.integer_digits); break;
        case FieldType::Integer: c.type = 'N'; c.length = std::max(6, st.integer_digits); break;
        case FieldType::Long: c.type = 'N'; c.length = std::max(9, st.integer_digits); break;
        case FieldType::Single: case FieldType::Double: case FieldType::Currency:
        case FieldType::Decimal: {
            c.type = 'N';
            c.decimals = st.decimals;
            // Dropping decimals cannot save a whole part that alone exceeds the width, so it fails
            // here.
            if (st.integer_digits > kMaxNumericWidth)
                return Status::limit_exceeded("column " + f.name +
                                              ": a value is too large for a dBASE number field");
            // Fewer decimals when the whole would be wider than the format allows. Values
            // rounded to fewer decimals than they have may carry into one more digit (9.99 ->
            // 10.0), so the integer part gets room for it.
            int whole = st.integer_digits;
            // Example with W = kMaxNumericWidth: whole 5, decimals 2 and no cut give length 5 + 1
            // + 2 = 8. When this branch runs, whole becomes 6 (capped at W) and decimals shrink to
            // at most W - whole - 1, never below 0.
            if (st.decimals_cut || whole + 1 + c.decimals > kMaxNumericWidth) {
                whole = std::min(whole + 1, kMaxNumericWidth);
                c.decimals = std::min(c.decimals, kMaxNumericWidth - whole - 1);
                c.decimals = std::max(c.decimals, 0);
            }
            // No point is written without decimals, so 4 whole digits and 0 decimals give length
            // 4.
            c.length = whole + (c.decimals ? c.decimals + 1 : 0);
            break;
        }
        // D fields hold only year, month and day; write_records drops the time of day.
        case FieldType::DateTime: c.type = 'D'; c.length = 8; break;
        case FieldType::YesNo: c.type = 'L'; c.length = 1; break;
        case FieldType::Binary: case FieldType::OleObject:
            return Status::unsupported("column " + f.name + ": type " +
                                       std::string(type_name(f.type)) +
                                       " cannot be written to a dBASE III table");
        }
        out.push_back(c);
    }
    // The leading byte of each record is the deletion flag; the header stores the record size in
    // 16 bits.
    size_t record = 1;
    for (const auto& c : out) record += size_t(c.length);
    if (record > 0xFFFF)
        return Status::limit_exceeded("the columns are too wide for a dBASE record");
    return Status::ok();
}

std::string header_bytes(const std::vector<Column>& cols, uint32_t records, bool memo) {
    // The header is the fixed part, one descriptor per column and a terminator byte; the sizes and
    // the record count are written little-endian.
    const size_t header_size = kHeaderSize + kDescriptorSize * cols.size() + 1;
    size_t record_size = 1;
    for (const auto& c : cols) record_size += size_t(c.length);
    std::string h(header_size, '\0');
    // The last-update date is today in UTC, with the year byte as years since 1900, as tm_year
    // holds it.
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    h[0] = char(memo ? kVersionIIIMemo : kVersionIII);
    h[1] = char(tm.tm_year);
    h[2] = char(tm.tm_mon + 1);
    h[3] = char(tm.tm_mday);
    for (int i = 0; i < 4; ++i) h[4 + i] = char(records >> (8 * i));
    h[8] = char(header_size); h[9] = char(header_size >> 8);
    h[10] = char(record_size); h[11] = char(record_size >> 8);
    // The language driver names code page 936, to match the GB18030 text.
    h[29] = char(kLanguageDriver936);
    for (size_t i = 0; i < cols.size(); ++i) {
        char* d = h.data() + kHeaderSize + kDescriptorSize * i;
        // h starts zero-filled and names are at most 10 bytes, so each name stays zero-padded and
        // terminated inside its descriptor.
        std::memcpy(d, cols[i].name.data(), cols[i].name.size());
        d[11] = cols[i].type;
        d[16] = char(cols[i].length);
        d[17] = char(cols[i].decimals);
    }
    h[header_size - 1] = char(kFieldEnd);
    return h;
}

// ---- Records ----

class SpoolReader {
public:
    explicit SpoolReader(std::FILE* f) : f_(f) {}
    // True only when all n bytes were read; callers report a short read as the spool ending early.
    bool read(void* p, size_t n) { return std::fread(p, 1, n, f_) == n; }

private:
    std::FILE* f_;
};

// Right-aligns s in width bytes; a value that does not fit fills the field with '*': width 3 and
// "1234" give "***".
void put_right(char* dst, int width, const std::string& s) {
    if (int(s.size()) > width) { std::memset(dst, '*', size_t(width)); return; }
    std::memcpy(dst + width - int(s.size()), s.data(), s.size());
}

std::string number_text(double d, int decimals) {
    char buf[400];
    // printf rounds to the given decimals, so 9.996 with 2 decimals gives "10.00", the carry
    // plan_columns leaves room for.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, d);
    std::string s = buf;
    // Any negative value that rounds to all zeros, such as -0.001 with 2 decimals, loses its sign.
    if (s == "-0" || (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos))
        s.erase(0, 1);   // -0.00 is written as 0.00
    return s;
}

// Second pass: reads the spool back in the order spool_rows wrote it, one entry per column per
// row, into rec, whose byte 0 stays blank for a live record and each field sits at its running
// offset. memo is only used for M columns, so it may be null when there are none.
Status write_records(std::FILE* spool, uint64_t count, const std::vector<Column>& cols,
                     AtomicFile& table, MemoWriter* memo) {
    size_t record_size = 1;
    for (const auto& c : cols) record_size += size_t(c.length);
    SpoolReader in(spool);
    std::string out, text;
    std::string rec(record_size, ' ');
    for (uint64_t r = 0; r < count; ++r) {
        std::fill(rec.begin(), rec.end(), ' ');
        size_t at = 1;
        for (const auto& c : cols) {
            char* dst = rec.data() + at;
            at += size_t(c.length);
            uint8_t tag = 0;
            // A missing entry means the spool and count disagree; the write fails rather than
            // shifting fields.
            if (!in.read(&tag, 1)) return Status::io_error("the temporary spool file ends early");
            if (tag == kNull) {
                // Null leaves the field blank, except in L fields, which get '?' for an unknown
                // value.
                if (c.type == 'L') dst[0] = '?';
                continue;
            }
            int64_t i = 0;
            double d = 0;
            if (tag == kText) {
                uint32_t n = 0;
                if (!in.read(&n, 4)) return Status::io_error("the temporary spool file ends early");
                text.resize(n);
                if (n && !in.read(text.data(), n))
                    return Status::io_error("the temporary spool file ends early");
            } else if (tag == kInt) {
                if (!in.read(&i, 8)) return Status::io_error("the temporary spool file ends early");
                d = double(i);
            } else {
                if (!in.read(&d, 8)) return Status::io_error("the temporary spool file ends early");
                // Reals also get a rounded integer form; non-finite ones get 0.
                i = std::isfinite(d) ? int64_t(std::llround(d)) : 0;
            }
            switch (c.type) {
            case 'C':
                // The width is at least the longest text of this column, so the copy never cuts;
                // shorter text stays left-aligned over blanks.
                if (tag == kText) std::memcpy(dst, text.data(), std::min<size_t>(text.size(), size_t(c.length)));
                else put_right(dst, c.length, std::to_string(i));
                break;
            case 'M': {
                // Empty text gets no memo block and leaves the field blank; otherwise the block
                // number from add is written right-aligned.
                if (tag != kText || text.empty()) break;
                uint32_t block = 0;
                TABULON_RETURN_IF_ERROR(memo->add(text, block));
                put_right(dst, c.length, std::to_string(block));
                break;
            }
            case 'N':
                if (!std::isfinite(d)) break;
                // Integers without decimals are written from the int64, not the double, so values
                // past 2^53 keep every digit.
                put_right(dst, c.length, tag == kInt && c.decimals == 0
                                             ? std::to_string(i)
                                             : number_text(d, c.decimals));
                break;
            case 'D': {
                // d is taken as a date serial; only year, month and day are written, as eight
                // digits.
                const DateParts t = date_parts_of(d);
                char buf[16];
                std::snprintf(buf, sizeof buf, "%04d%02d%02d", t.year, t.month, t.day);
                std::memcpy(dst, buf, 8);
                break;
            }
            case 'L':
                // Any non-zero number is true.
                dst[0] = (tag == kInt ? i != 0 : d != 0) ? 'T' : 'F';
                break;
            }
        }
        out += rec;
        if (out.size() >= (1u << 20)) {
            TABULON_RETURN_IF_ERROR(table.write(out));
            out.clear();
        }
    }
    // The end-of-file marker byte follows the last record.
    out.push_back(char(kFileEnd));
    return table.write(out);
}

}  // namespace

// The spool must be written and measured before the header, since widths and the row count come
// from it, and it is rewound so write_records reads from the start. memo_file is only written when
// some column is M, and needs_memo tells the caller.
Status write_dbf(TableReader& rows, AtomicFile& table, AtomicFile& memo_file, bool& needs_memo) {
    UniqueFile spool(file_system().temporary_file());
    if (!spool) return Status::io_error("cannot create a temporary spool file");
    std::vector<ColumnStats> stats;
    uint64_t count = 0;
    TABULON_RETURN_IF_ERROR(spool_rows(rows, spool.get(), stats, count));
    std::vector<Column> cols;
    TABULON_RETURN_IF_ERROR(plan_columns(rows.fields(), stats, cols));
    needs_memo = false;
    for (const auto& c : cols) needs_memo |= c.type == 'M';
    std::rewind(spool.get());
    TABULON_RETURN_IF_ERROR(table.write(header_bytes(cols, uint32_t(count), needs_memo)));
    std::unique_ptr<MemoWriter> memo;
    if (needs_memo) {
        memo = std::make_unique<MemoWriter>(memo_file);
        // The memo writer starts before the first record so add can hand out block numbers.
        TABULON_RETURN_IF_ERROR(memo->start());
    }
    TABULON_RETURN_IF_ERROR(write_records(spool.get(), count, cols, table, memo.get()));
    if (memo) TABULON_RETURN_IF_ERROR(memo->finish());
    return Status::ok();
}

Status write_dbf_file(const std::string& path, TableReader& rows) {
    namespace fs = std::filesystem;
    const fs::path p(path);
    // The memo path is the table's stem with a lower-case .dbt, in the same directory.
    const std::string memo_path = (p.parent_path() / (p.stem().string() + ".dbt")).string();
    AtomicFile table, memo;
    TABULON_RETURN_IF_ERROR(table.create(path));
    // An existing memo file of that name belongs to someone (another table's memo, a user's
    // file): like an existing table file it is never replaced. It only matters when this table
    // needs a memo, which is known once the rows are in.
    const Status memo_free = memo.create(memo_path);
    // already_exists is kept aside until it is known whether a memo is needed; any other failure
    // stops at once.
    if (!memo_free && memo_free.code() != Status::Code::already_exists) return memo_free;
    bool needs_memo = false;
    Status s = write_dbf(rows, table, memo, needs_memo);
    // The write runs first because only it tells whether a memo is needed; then an existing .dbt
    // is reported ahead of any write error.
    if (needs_memo && !memo_free) return memo_free;
    if (!s) return s;
    // The memo is committed first, so the table is only committed once its memo is in place.
    if (needs_memo) TABULON_RETURN_IF_ERROR(memo.commit());
    s = table.commit();
    // The memo file is ours (just linked into place, never replacing one): take it back.
    if (!s && needs_memo) static_cast<void>(file_system().remove(memo_path));
    return s;
}

}  // namespace tabulon
