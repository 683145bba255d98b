// Table definition pages and rows of a Jet 4 table (docs/formats/jet4.md §2.2, §2.6); read back by
// libmdb (mdb_reader.cpp).
#include "formats/mdb/jet4_tdef.h"

#include <algorithm>

#include "formats/mdb/jet_text.h"

namespace tabulon::mdb {
namespace {

// The mark is written in three places: before the table block, before each column block and before
// each logical-index block.
constexpr uint32_t kBlockMark = 1625;       // opens the definition, columns, logical indexes
constexpr uint32_t kRealIndexMark = 1923;   // opens a real-index block

// Writes a name as its byte length, which is two per UTF-16 unit, followed by the units. For
// example, "Id" is stored as length 4 and then its two units.
void append_name(std::string& s, const std::string& utf8) {
    std::u16string units;
    utf8_to_utf16(utf8, units);
    append_u16(s, uint32_t(units.size() * 2));
    for (char16_t c : units) append_u16(s, c);
}

}  // namespace

// Builds the whole definition as one string: the 8-byte page header, the total length and table
// block, 12 bytes per real index, 25 bytes per column, the column names, 52 bytes per real index,
// 28 bytes per logical index, their names, 10 bytes per long-value column and a closing 0xFFFF.
// tdef_pages and tdef_page_count each rebuild it, so it must depend on def alone.
std::string tdef_stream(const TableDef& def) {
    std::string s;
    s.reserve(1024);
    s += std::string("\x02\x01\0\0\0\0\0\0", 8);  // type, 1, free (set per page), next page
    append_u32(s, 0);                              // total length, set below
    append_u32(s, kBlockMark);
    append_u32(s, def.rows);
    append_u32(s, def.autonumber);
    append_u8(s, 1);
    s.append(15, '\0');
    append_u8(s, def.kind);
    uint16_t var_cols = 0;
    // Counts the columns whose flags lack 0x01. Their var_index values should run 0..var_cols-1,
    // because RowEncoder sizes its offset table from the largest var_index.
    for (const ColumnDef& c : def.columns) var_cols += c.fixed() ? 0 : 1;
    append_u16(s, uint32_t(def.columns.size()));
    append_u16(s, var_cols);
    append_u16(s, uint32_t(def.columns.size()));
    append_u32(s, uint32_t(def.logical_indexes.size()));
    append_u32(s, uint32_t(def.real_indexes.size()));
    append_u32(s, def.owned_map);
    append_u32(s, def.free_map);
    for (const RealIndexDef& r : def.real_indexes) {
        append_u32(s, 0);
        append_u32(s, r.unique_count);
        append_u32(s, 0);
    }
    for (const ColumnDef& c : def.columns) {
        append_u8(s, c.type);
        append_u32(s, kBlockMark);
        append_u16(s, c.number);
        append_u16(s, c.var_index);
        append_u16(s, c.number_again);
        s.append(reinterpret_cast<const char*>(c.misc), 4);
        append_u8(s, c.flags);
        append_u8(s, c.ext_flags);
        append_u32(s, 0);
        append_u16(s, c.fixed_offset);
        append_u16(s, c.length);
    }
    for (const ColumnDef& c : def.columns) append_name(s, c.name);
    for (const RealIndexDef& r : def.real_indexes) {
        append_u32(s, kRealIndexMark);
        // There are always exactly ten column slots. The first ten entries of r.columns get order
        // byte 1, and unused slots get 0xFFFF with 0. Entries past the tenth are not written.
        for (size_t k = 0; k < 10; ++k) {
            append_u16(s, k < r.columns.size() ? r.columns[k] : 0xFFFF);
            append_u8(s, k < r.columns.size() ? 1 : 0);
        }
        append_u32(s, r.map);
        append_u32(s, r.root);
        append_u32(s, 0);
        append_u8(s, r.flags);
        s.append(5, '\0');
    }
    for (const LogicalIndexDef& l : def.logical_indexes) {
        append_u32(s, kBlockMark);
        append_u32(s, l.number);
        append_u32(s, l.real_number);
        append_u8(s, 0);
        append_u32(s, 0xFFFFFFFF);
        append_u32(s, 0);
        append_u8(s, 4);  // cascade bytes as Jet writes them for indexes that are no keys
        append_u8(s, 4);
        append_u8(s, l.type);
        append_u32(s, 0);
    }
    for (const LogicalIndexDef& l : def.logical_indexes) append_name(s, l.name);
    for (const LongValueMaps& m : def.long_values) {
        append_u16(s, m.column);
        append_u32(s, m.owned);
        append_u32(s, m.free);
    }
    append_u16(s, 0xFFFF);
    // The total length is filled in at offset 8 once the stream is complete. It counts every byte,
    // including the first page's 8-byte header.
    put_u32(reinterpret_cast<unsigned char*>(s.data()) + 8, uint32_t(s.size()));
    return s;
}

// The first page holds kPageSize stream bytes and each further page kPageSize - 8 after its own
// header. With 4096-byte pages, 5000 bytes give 1 + (904 + 4087) / 4088 = 2 pages, and 8185 bytes
// give 3. The stream is rebuilt just to measure it.
uint32_t tdef_page_count(const TableDef& def) {
    const size_t size = tdef_stream(def).size();
    if (size <= size_t(kPageSize)) return 1;
    return 1 + uint32_t((size - kPageSize + (kPageSize - 8) - 1) / (kPageSize - 8));
}

std::vector<Page> tdef_pages(const TableDef& def, uint32_t first_page) {
    const std::string s = tdef_stream(def);
    std::vector<Page> pages;
    size_t at = 0;
    while (at < s.size()) {
        Page page{};
        // The stream's first 8 bytes already form the first page's header. Continuation pages get
        // their own 8 bytes here, so each carries 8 fewer stream bytes.
        const size_t head = pages.empty() ? 0 : 8;
        page[0] = 0x02;
        page[1] = 0x01;
        const size_t take = std::min(s.size() - at, size_t(kPageSize) - head);
        std::memcpy(page.data() + head, s.data() + at, take);
        // Free space as Jet counts it: a one-page definition of n bytes leaves 4096 - n - 8.
        const int free = int(kPageSize) - int(head + take) - (pages.empty() ? 8 : 0);
        put_u16(page.data() + 2, uint32_t(std::max(free, 0)));
        at += take;
        pages.push_back(page);
    }
    // Each page except the last points to the next, and the last keeps 0 as its next page. This
    // chain holds only if the pages are written at consecutive numbers from first_page.
    for (size_t i = 0; i + 1 < pages.size(); ++i)
        put_u32(pages[i].data() + 4, first_page + uint32_t(i) + 1);
    return pages;
}

// Column numbers must run 0..n-1, since slots_.at throws std::out_of_range for a larger one.
// Booleans take no row bytes and live only in the null mask, so fixed_size_ is the farthest end of
// a non-boolean fixed column. Gaps in the variable indexes stay -1.
RowEncoder::RowEncoder(const std::vector<ColumnDef>& columns) {
    slots_.resize(columns.size());
    for (const ColumnDef& c : columns) {
        Slot& s = slots_.at(c.number);
        s.fixed = c.fixed();
        s.boolean = c.type == kJetBool;
        s.offset_or_index = s.fixed ? c.fixed_offset : c.var_index;
        s.length = c.length;
        if (s.fixed && !s.boolean)
            fixed_size_ = std::max<size_t>(fixed_size_, size_t(c.fixed_offset) + c.length);
        if (!s.fixed) {
            if (var_columns_.size() <= c.var_index) var_columns_.resize(c.var_index + 1, -1);
            var_columns_[c.var_index] = c.number;
        }
    }
}

// The row is laid out as a 2-byte column count, the fixed area and the variable data. Then come,
// read back from the end: a one-bit-per-column null mask, a 2-byte variable count, one 2-byte
// offset per variable column and a 2-byte end offset. Without variable columns, only the mask
// follows the fixed area. fields needs an entry for every column number.
size_t RowEncoder::row_size(const std::vector<RowField>& fields) const {
    size_t size = 2 + fixed_size_ + (slots_.size() + 7) / 8;
    if (!var_columns_.empty()) {
        size += 2 + 2 * var_columns_.size() + 2;
        for (int n : var_columns_)
            if (fields[n].present) size += fields[n].bytes.size();
    }
    return size;
}

// out must hold row_size(fields) bytes. Example: column 0 is 4 fixed bytes at offset 0, and
// columns 1 and 2 are variable, holding 5 bytes and absent. That gives 20 bytes: data at 6..10,
// end offset 11 at byte 11, offsets 11 and 6 at bytes 13 and 15, count 2 at byte 17 and mask 0x03
// at byte 19.
void RowEncoder::encode(const std::vector<RowField>& fields, unsigned char* out) const {
    const size_t size = row_size(fields);
    // Zeroing first leaves absent fields, the padding after short fixed values and unset mask bits
    // as zero bytes.
    std::memset(out, 0, size);
    put_u16(out, uint32_t(slots_.size()));
    unsigned char* mask = out + size - (slots_.size() + 7) / 8;
    for (size_t n = 0; n < slots_.size(); ++n) {
        const Slot& s = slots_[n];
        if (fields[n].present) mask[n / 8] |= uint8_t(1 << (n % 8));
        // A fixed value longer than its column is cut to the column length. A shorter one leaves
        // zeros after it.
        if (s.fixed && !s.boolean && fields[n].present)
            std::memcpy(out + 2 + s.offset_or_index, fields[n].bytes.data(),
                        std::min<size_t>(s.length, fields[n].bytes.size()));
    }
    if (var_columns_.empty()) return;
    size_t at = 2 + fixed_size_;
    const size_t count = var_columns_.size();
    unsigned char* count_at = mask - 2;
    put_u16(count_at, uint32_t(count));
    for (size_t k = 0; k < count; ++k) {
        // An absent variable field gets the same offset as the next entry, so it reads as zero
        // bytes long.
        put_u16(count_at - 2 * (k + 1), uint32_t(at));  // offsets stored in reverse order
        const RowField& f = fields[var_columns_[k]];
        if (f.present) {
            std::memcpy(out + at, f.bytes.data(), f.bytes.size());
            at += f.bytes.size();
        }
    }
    put_u16(count_at - 2 * (count + 1), uint32_t(at));  // end of the variable data
}

// Sizes a string with row_size, then fills it through the pointer overload.
std::string RowEncoder::encode(const std::vector<RowField>& fields) const {
    std::string row(row_size(fields), '\0');
    encode(fields, reinterpret_cast<unsigned char*>(row.data()));
    return row;
}

}  // namespace tabulon::mdb
