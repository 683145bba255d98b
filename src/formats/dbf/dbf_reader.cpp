/*
 * Reads dBASE and FoxPro tables as rows of typed values. open_dbf parses and checks the header and
 * field descriptors, takes the text encoding from the language driver or else from whether the
 * record bytes are UTF-8, and opens the memo file through the caller's opener. DbfReader::init
 * then types and names the visible fields. next() reads records in batches of about 1 MiB, skips
 * deleted ones and converts each visible field by its type, fetching memo text by block number.
 */
#include "formats/column_names.h"
#include "formats/ascii_text.h"
#include "formats/dbf/dbf_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "formats/dbf/dbf_format.h"
#include "formats/dbf/dbf_memo.h"
#include "formats/encoding.h"
#include "formats/ole_date.h"

namespace tabulon {

using namespace dbf;

namespace {

// Record batches and the encoding scan read at most this many bytes at a time.
constexpr size_t kChunk = 1u << 20;

struct FieldLayout {
    std::string name;
    char type = 'C';
    uint32_t offset = 0;   // within the record, after the flag byte
    uint32_t length = 0;
    int decimals = 0;
    bool hidden = false;   // FoxPro system column (_NullFlags)
};

struct Header {
    uint8_t version = 0;
    uint32_t records = 0;
    uint16_t header_size = 0;
    uint16_t record_size = 0;
    uint8_t language = 0;
    std::vector<FieldLayout> fields;
    bool foxpro() const {
        return version == 0x30 || version == 0x31 || version == 0x32 || version == 0xF5 ||
               version == 0xFB;
    }
};

std::string type_label(char t) {
    if (t >= 0x20 && t < 0x7F) return std::string("'") + t + "'";
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", uint8_t(t));
    return buf;
}

std::string trim_name(const unsigned char* p) {
    // A name ends at its first NUL within the 11 bytes and loses trailing blanks.
    size_t n = 0;
    while (n < 11 && p[n]) ++n;
    std::string s(reinterpret_cast<const char*>(p), n);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

Status parse_header(ByteSource& src, Header& h) {
    const std::string& name = src.name();
    std::string head;
    TABULON_RETURN_IF_ERROR(src.read(0, kHeaderSize, head));
    if (head.size() < size_t(kHeaderSize))
        return Status::corrupt(name + ": too short for a dBASE table", int64_t(head.size()));
    const auto* p = reinterpret_cast<const unsigned char*>(head.data());
    h.version = p[0];
    // The low three bits give the level: 0x03, 0x83 and 0x8B all give 3; with level 5, 0x02 and
    // the FoxPro versions these are read. 0x04 gives level 4 with no memo bits set, dBASE 7.
    const int level = h.version & 0x07;
    if (!h.foxpro() && h.version != 0x02 && level != 3 && level != 5) {
        if (level == 4 && (h.version & 0x70) == 0)
            return Status::unsupported(name + ": dBASE 7 tables are not read");
        char buf[8];
        std::snprintf(buf, sizeof buf, "0x%02X", h.version);
        return Status::corrupt(name + ": not a dBASE table (version byte " + buf + ")", 0);
    }
    // Bytes 2 and 3 are month and day; a month above 12 or a day above 31 means the file is not a
    // table.
    if (p[2] > 12 || p[3] > 31)
        return Status::corrupt(name + ": not a dBASE table (bad date in the header)", 1);
    h.records = get32(p + 4);
    h.header_size = get16(p + 8);
    h.record_size = get16(p + 10);
    h.language = p[29];
    // The header must hold the 32 fixed bytes plus the 0x0D end mark, and must lie within the
    // file.
    if (h.header_size < kHeaderSize + 1 || h.header_size > src.size())
        return Status::corrupt(name + ": the header size " + std::to_string(h.header_size) +
                               " does not fit the file of " + std::to_string(src.size()) +
                               " bytes", 8);
    std::string block;
    TABULON_RETURN_IF_ERROR(src.read(0, h.header_size, block));
    const auto* b = reinterpret_cast<const unsigned char*>(block.data());
    uint32_t offset = 0;
    bool ended = false;
    // The end mark must sit where a descriptor would start; a descriptor running past the header
    // stops the loop with ended still false, which is reported below.
    for (size_t at = kHeaderSize; at < block.size(); at += kDescriptorSize) {
        if (b[at] == kFieldEnd) { ended = true; break; }
        if (at + kDescriptorSize > block.size()) break;
        FieldLayout f;
        f.name = trim_name(b + at);
        f.type = char(b[at + 11]);
        f.length = b[at + 16];
        f.decimals = b[at + 17];
        if (f.type == 'C' && !h.foxpro() && f.decimals) {
            // Example: width byte 44 with decimal byte 1 gives 1*256+44 = 300 characters.
            f.length |= uint32_t(f.decimals) << 8;   // Clipper's long character fields
            f.decimals = 0;
        }
        f.hidden = f.type == '0' || (h.foxpro() && (b[at + 18] & 0x01));
        // Offsets are a running sum of the widths, so the fields lie back to back in descriptor
        // order.
        f.offset = offset;
        offset += f.length;
        if (f.length == 0)
            return Status::corrupt(name + ": field " + std::to_string(h.fields.size() + 1) +
                                   " has width 0", int64_t(at + 16));
        h.fields.push_back(std::move(f));
    }
    if (!ended)
        return Status::corrupt(name + ": the field list has no end mark within the header",
                               kHeaderSize);
    if (h.fields.empty()) return Status::corrupt(name + ": the table has no fields", kHeaderSize);
    // A record holds one flag byte plus every field; with at least one field of width 1 or more,
    // record_size is at least 2 past this check, so the division in the next message is defined.
    if (uint64_t(offset) + 1 > h.record_size)
        return Status::corrupt(name + ": the record size " + std::to_string(h.record_size) +
                               " is smaller than its fields (" + std::to_string(offset + 1) +
                               ")", 10);
    // Worked out in 64 bits, so the record count times the record size cannot wrap.
    const uint64_t need = uint64_t(h.header_size) + uint64_t(h.records) * h.record_size;
    if (need > src.size()) {
        return Status::corrupt(name + ": the header counts " + std::to_string(h.records) +
                               " records, but the file holds only " +
                               std::to_string((src.size() - h.header_size) / h.record_size),
                               4);
    }
    return Status::ok();
}

class DbfReader : public TableReader {
public:
    DbfReader(std::unique_ptr<ByteSource> src, Header h, std::unique_ptr<MemoFile> memo)
        : src_(std::move(src)), h_(std::move(h)), memo_(std::move(memo)) {}

    Status init(std::string encoding);
    const std::vector<Field>& fields() const override { return fields_; }
    Status next(Row& row, bool& has_row) override;

private:
    Status decode(std::string_view bytes, const FieldLayout& f, Value& out);
    Status value_of(const unsigned char* rec, const FieldLayout& f, FieldType type, Value& out);
    Status fail(const FieldLayout& f, const std::string& what) const {
        return Status::corrupt(src_->name() + ": record " + std::to_string(index_ + 1) +
                               ", field " + f.name + ": " + what,
                               int64_t(h_.header_size + uint64_t(index_) * h_.record_size));
    }

    std::unique_ptr<ByteSource> src_;
    Header h_;
    std::unique_ptr<MemoFile> memo_;
    std::vector<Field> fields_;
    // Points into h_.fields for each field not hidden, in the order of fields_; h_ is not changed
    // after construction, so the pointers stay valid.
    std::vector<const FieldLayout*> visible_;
    Transcoder transcoder_;
    bool utf8_ = false;
    std::string chunk_, memo_bytes_, text_;
    // chunk_ holds chunk_count_ records starting with record chunk_first_.
    uint64_t chunk_first_ = 0, chunk_count_ = 0;
    // The next record to look at, 0-based; fail() uses it for the record number and its byte
    // offset.
    uint32_t index_ = 0;
};

Status field_type_of(const Header& h, const FieldLayout& f, const std::string& file,
                     Field& out) {
    out.name = f.name;
    out.size = 255;
    switch (f.type) {
    case 'C':
        // A C field's width exceeds 255 only through the Clipper case above, and such fields are
        // typed Memo.
        out.type = f.length > 255 ? FieldType::Memo : FieldType::Text;
        out.size = int(f.length);
        return Status::ok();
    case 'N': case 'F':
        // Nine characters always fit a Long, so N(9,0) is a Long; N(10,0) could hold 9999999999
        // and becomes a Double, as does any field with decimals.
        out.type = f.decimals == 0 && f.length <= 9 ? FieldType::Long : FieldType::Double;
        return Status::ok();
    case 'L': out.type = FieldType::YesNo; return Status::ok();
    case 'D': out.type = FieldType::DateTime; return Status::ok();
    case 'M':
        // Width 10 holds a block number in digits (dBASE), width 4 a binary one (FoxPro).
        if (f.length == 10 || f.length == 4) { out.type = FieldType::Memo; return Status::ok(); }
        break;
    case 'I': if (f.length == 4) { out.type = FieldType::Long; return Status::ok(); } break;
    case 'B':
        if (h.foxpro() && f.length == 8) { out.type = FieldType::Double; return Status::ok(); }
        break;
    case 'Y': if (f.length == 8) { out.type = FieldType::Currency; return Status::ok(); } break;
    case 'T': if (f.length == 8) { out.type = FieldType::DateTime; return Status::ok(); } break;
    default: break;
    }
    return Status::unsupported(file + ": field " + f.name + " has type " + type_label(f.type) +
                               " (width " + std::to_string(f.length) + "), which is not read");
}


Status DbfReader::init(std::string encoding) {
    // A UTF-8 table opens no transcoder; its bytes are passed through.
    utf8_ = encoding == kUtf8;
    if (!utf8_) TABULON_RETURN_IF_ERROR(transcoder_.open(encoding, kUtf8));
    TakenNames taken;
    for (const auto& f : h_.fields) {
        if (f.hidden) continue;
        Field field;
        TABULON_RETURN_IF_ERROR(field_type_of(h_, f, src_->name(), field));
        // Names: decoded in the table's code page, made unique.
        std::string name;
        // A name that is not UTF-8 or fails to convert becomes F<n>, n its position among the
        // visible fields; take_unique then makes names distinct, so NAME and name give NAME and
        // name_2.
        if (utf8_) name = is_utf8(f.name) ? f.name : "";
        else if (!transcoder_.convert_all(f.name, name, true).is_ok()) name.clear();  // F<n> below
        if (name.empty()) name = "F" + std::to_string(fields_.size() + 1);
        field.name = taken.take_unique(name);
        visible_.push_back(&f);
        fields_.push_back(field);
    }
    // A missing memo file is an error only when a visible M field needs it.
    if (!memo_) {
        for (const auto* f : visible_)
            if (f->type == 'M')
                return Status::not_found(src_->name() + ": its memo file (" +
                                         std::filesystem::path(src_->name()).stem().string() +
                                         (h_.foxpro() ? ".fpt" : ".dbt") + ") is missing");
    }
    return Status::ok();
}

Status DbfReader::decode(std::string_view bytes, const FieldLayout& f, Value& out) {
    // Trailing blanks and NULs are padding; leading blanks stay. Nothing left gives Null.
    while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0'))
        bytes.remove_suffix(1);
    if (bytes.empty()) { out = Value::null(); return Status::ok(); }
    text_.clear();
    if (utf8_) {
        text_.assign(bytes);
    } else {
        // A byte the code page does not know becomes '?': one bad character does not make
        // the whole table unreadable (tables marked 936 that hold some UTF-8 text exist).
        Status s = transcoder_.convert_all(bytes, text_, true);
        if (!s) return fail(f, s.message());
    }
    out = Value::text(text_);
    return Status::ok();
}

// Strips blanks and NULs from both ends; used for numbers, dates and memo block numbers.
std::string_view trimmed(const unsigned char* p, size_t n) {
    std::string_view s(reinterpret_cast<const char*>(p), n);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

// Little-endian: built from byte 7 down to byte 0.
int64_t get64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return int64_t(v);
}

Status DbfReader::value_of(const unsigned char* rec, const FieldLayout& f, FieldType type,
                           Value& out) {
    // The 1 skips the deletion flag byte, since field offsets count from after it.
    const unsigned char* p = rec + 1 + f.offset;
    out = Value::null();
    switch (f.type) {
    case 'C':
        return decode(std::string_view(reinterpret_cast<const char*>(p), f.length), f, out);
    case 'N': case 'F': {
        std::string_view s = trimmed(p, f.length);
        if (s.empty() || s.find_first_not_of('*') == std::string_view::npos)
            return Status::ok();   // blank, or stars: a value that overflowed its width
        // from_chars takes no leading '+', so it is dropped: "+12" reads as 12.
        if (s.front() == '+') s.remove_prefix(1);
        double d = 0;
        // Text holding a character other than digits, signs, point, comma and blank, such as
        // "12a", fails the record.
        auto r = std::from_chars(s.data(), s.data() + s.size(), d);
        // from_chars also reads "inf" and "nan": words, not numbers (refused below).
        if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(d)) {
            // "1,5" or ".": Null, as other readers do with numbers they cannot read
            if (s.find_first_not_of("0123456789+-., ") != std::string_view::npos)
                return fail(f, "'" + std::string(s) + "' is not a number");
            return Status::ok();
        }
        if (type == FieldType::Long) {
            // Nine characters hold no whole number beyond a Long, but "1E50" is nine characters.
            if (!(d >= -2147483648.0 && d <= 2147483647.0))
                return fail(f, "'" + std::string(s) + "' is outside the range of a Long");
            // llround rounds halves away from zero: "12.5" in an N(9,0) field gives 13, "-2.5"
            // gives -3.
            out = Value::integer(int64_t(std::llround(d)));
        } else {
            out = Value::real(d);
        }
        return Status::ok();
    }
    case 'L':
        switch (p[0]) {
        // Yes is -1 and No is 0.
        case 'T': case 't': case 'Y': case 'y': out = Value::integer(-1); break;
        case 'F': case 'f': case 'N': case 'n': out = Value::integer(0); break;
        // '?' or blank means "not set": an unknown value is Null, not a No.
        default: out = Value::null(); break;
        }
        return Status::ok();
    case 'D': {
        std::string_view s = trimmed(p, f.length);
        int y = 0, m = 0, d = 0;
        // Each part must parse to its end: "19991231" gives 1999, 12, 31 and its OLE day number;
        // "19990231" fails is_calendar_date and gives Null.
        if (s.size() == 8 && std::from_chars(s.data(), s.data() + 4, y).ptr == s.data() + 4 &&
            std::from_chars(s.data() + 4, s.data() + 6, m).ptr == s.data() + 6 &&
            std::from_chars(s.data() + 6, s.data() + 8, d).ptr == s.data() + 8 &&
            is_calendar_date(y, m, d))
            out = Value::real(double(ole_day_number(y, m, d)));
        // blank, 00000000 or no real date: Null
        return Status::ok();
    }
    case 'M': {
        uint64_t block = 0;
        // FoxPro keeps a 4-byte little-endian number; dBASE keeps digits padded with blanks.
        if (f.length == 4) {
            block = get32(p);
        } else {
            std::string_view s = trimmed(p, f.length);
            if (s.empty()) return Status::ok();
            auto r = std::from_chars(s.data(), s.data() + s.size(), block);
            if (r.ec != std::errc() || r.ptr != s.data() + s.size())
                return fail(f, "memo block number '" + std::string(s) + "' is not a number");
        }
        // Block 0 means no memo: Null.
        if (block == 0) return Status::ok();
        Status s = memo_->read(block, memo_bytes_);
        // Memo errors are reported with this record and field.
        if (!s) return fail(f, s.message());
        return decode(memo_bytes_, f, out);
    }
    // The int32_t cast makes 0xFFFFFFFF read as -1.
    case 'I': out = Value::integer(int32_t(get32(p))); return Status::ok();
    case 'B': {
        double d;
        uint64_t bits = uint64_t(get64(p));
        // The bits are copied unchanged, read as an IEEE double.
        std::memcpy(&d, &bits, 8);
        out = Value::real(d);
        return Status::ok();
    }
    // Currency is scaled by 10000: a stored 123450000 gives 12345.0.
    case 'Y': out = Value::real(double(get64(p)) / 10000.0); return Status::ok();
    case 'T': {
        const int64_t julian = int32_t(get32(p));
        const int64_t ms = int32_t(get32(p + 4));
        // Both parts zero is an empty value: Null.
        if (julian == 0 && ms == 0) return Status::ok();
        // Julian day 2415019 is 1899-12-30, day 0 of the OLE day numbers.
        out = Value::real(double(julian - 2415019) + double(ms) / 86400000.0);
        return Status::ok();
    }
    default:
        return fail(f, "type " + type_label(f.type) + " is not read");
    }
}

Status DbfReader::next(Row& row, bool& has_row) {
    has_row = false;
    for (;;) {
        if (index_ >= h_.records) return Status::ok();
        if (index_ >= chunk_first_ + chunk_count_) {
            chunk_first_ = index_;
            // With record size 100, one read holds 10485 records; a record over 1 MiB is read
            // alone, and the last batch holds only the records left.
            chunk_count_ = std::max<uint64_t>(1, kChunk / h_.record_size);
            chunk_count_ = std::min<uint64_t>(chunk_count_, h_.records - index_);
            TABULON_RETURN_IF_ERROR(src_->read(h_.header_size + chunk_first_ * h_.record_size,
                                               size_t(chunk_count_ * h_.record_size), chunk_));
            // A read shorter than asked is reported as corrupt at the end of the file.
            if (chunk_.size() < chunk_count_ * h_.record_size)
                return Status::corrupt(src_->name() + ": the file ends inside record " +
                                           std::to_string(index_ + 1),
                                       int64_t(src_->size()));
        }
        const auto* rec = reinterpret_cast<const unsigned char*>(chunk_.data()) +
                          (index_ - chunk_first_) * h_.record_size;
        // A flag byte of 0x1A ends the table before the counted records; setting index_ to the
        // count makes later calls return no row as well.
        if (rec[0] == kFileEnd) { index_ = h_.records; return Status::ok(); }
        // A deleted record is skipped and the loop tries the next without returning.
        if (rec[0] == '*') { ++index_; continue; }
        // One value per visible field, in the order of fields_.
        row.resize(fields_.size());
        for (size_t i = 0; i < visible_.size(); ++i)
            TABULON_RETURN_IF_ERROR(value_of(rec, *visible_[i], fields_[i].type, row[i]));
        ++index_;
        has_row = true;
        return Status::ok();
    }
}

// The encoding policy for a table without a language driver: UTF-8 when all record bytes are.
Status records_encoding(ByteSource& src, const Header& h, std::string& encoding) {
    Utf8Checker checker;
    std::string chunk;
    const uint64_t end = h.header_size + uint64_t(h.records) * h.record_size;
    // Reading stops after the first batch that makes the checker invalid.
    for (uint64_t at = h.header_size; at < end && checker.valid(); at += kChunk) {
        TABULON_RETURN_IF_ERROR(src.read(at, size_t(std::min<uint64_t>(kChunk, end - at)), chunk));
        checker.feed(chunk);
    }
    encoding = checker.valid() ? kUtf8 : kWriteEncoding;
    return Status::ok();
}

}  // namespace

Status open_dbf(std::unique_ptr<ByteSource> table, const MemoOpener& open_memo,
                std::unique_ptr<TableReader>& out) {
    Header h;
    TABULON_RETURN_IF_ERROR(parse_header(*table, h));
    std::string encoding;
    // A driver code page is used when the lookup gives a nonzero page and iconv_name_of_code_page
    // gives a name; otherwise the record bytes decide.
    if (int cp = code_page_of_language_driver(h.language)) encoding = iconv_name_of_code_page(cp);
    if (encoding.empty()) TABULON_RETURN_IF_ERROR(records_encoding(*table, h, encoding));
    std::unique_ptr<MemoFile> memo;
    bool needs_memo = false;
    // Only visible M fields need the memo file.
    for (const auto& f : h.fields) needs_memo |= f.type == 'M' && !f.hidden;
    if (needs_memo && open_memo) {
        std::unique_ptr<ByteSource> memo_source;
        Status s = open_memo(h.foxpro() ? "fpt" : "dbt", memo_source);
        if (s) {
            memo = std::make_unique<MemoFile>();
            TABULON_RETURN_IF_ERROR(memo->open(std::move(memo_source), h.foxpro()));
        } else if (s.code() != Status::Code::not_found) {
            return s;
        }
    }
    auto reader = std::make_unique<DbfReader>(std::move(table), std::move(h), std::move(memo));
    // out is set only when init succeeds on field types and the memo check.
    TABULON_RETURN_IF_ERROR(reader->init(encoding));
    out = std::move(reader);
    return Status::ok();
}

namespace {

// The file beside path with the other extension, in any letter case.
Status open_beside(const std::string& path, const std::string& extension,
                   std::unique_ptr<ByteSource>& out) {
    namespace fs = std::filesystem;
    const fs::path p(path);
    const std::string stem = p.stem().string();
    std::error_code ec;
    // The extension as given, then in upper case: for "data.dbf", data.dbt then data.DBT.
    for (const auto& e : {extension, ascii_upper(extension)}) {
        fs::path candidate = p.parent_path() / (stem + "." + e);
        if (fs::exists(candidate, ec)) return open_file_source(candidate.string(), out);
    }
    fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    // Then any letter case, such as "DATA.Dbt"; a directory error ends the scan quietly and gives
    // not_found.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (iequals(n, stem + "." + extension))
            return open_file_source(it->path().string(), out);
    }
    return Status::not_found(stem + "." + extension + ": memo file not found");
}

}  // namespace

Status open_dbf_file(const std::string& path, std::unique_ptr<TableReader>& out) {
    std::unique_ptr<ByteSource> src;
    TABULON_RETURN_IF_ERROR(open_file_source(path, src));
    return open_dbf(std::move(src),
                    [&](const std::string& ext, std::unique_ptr<ByteSource>& memo) {
                        return open_beside(path, ext, memo);
                    },
                    out);
}

}  // namespace tabulon
