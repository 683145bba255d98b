// The write-once table writer (docs/formats/jet4.md §4): rows become data pages as they arrive,
// Memo and OLE values LVAL rows (§2.5); the TDEF (§2.6), usage maps (§2.7), global map (§2.8) and
// catalog entry (§3) are written last. Read back by mdb_reader.cpp.
#include "formats/mdb/jet4_table_writer.h"

#include <memory>

#include "formats/mdb/jet4_catalog.h"
#include "formats/mdb/jet4_columns.h"
#include "formats/mdb/jet4_pages.h"
#include "formats/mdb/jet4_tdef.h"

namespace tabulon::mdb {
namespace {

// The TDEF's page number comes right after the catalog pages and also serves as the owner of every
// table data page.
constexpr uint32_t kTablePage = kCatalogPages;  // the table's TDEF, also its Id
constexpr size_t kMapRowsPerPage = 57;          // 69-byte map rows that fit one page
constexpr size_t kInlineValue = 64;             // long values up to this size stay in the row
constexpr size_t kChunk = 4072;                 // bytes of a long value per full LVAL page
constexpr size_t kMaxLongValue = 0xFFFFFF;      // lengths share their word with the flags

// Pages written at their places in the file being made.
class PageFile {
public:
    // label names the output file in error messages.
    PageFile(AtomicFile& file, std::string label) : file_(file), label_(std::move(label)) {}
    // Page n goes to byte offset n * kPageSize, so pages can be written in any order, and the
    // writer puts the catalog and TDEF pages down last.
    Status write(uint32_t page, const Page& bytes) {
        const Status s = file_.write_at(uint64_t(page) * kPageSize,
                                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (!s.is_ok()) return Status::io_error("cannot write " + label_ + ": " + s.message());
        return Status::ok();
    }

private:
    AtomicFile& file_;
    std::string label_;
};

// Pages being filled, each written when full.
struct OpenPage {
    DataPage page;
    // Page number in the file, reserved when the page is opened.
    uint32_t number = 0;
    // False when no page is held, so the next row or long value opens a new one.
    bool open = false;
};

// start must run before any add, and finish once after the last add. Pages are laid out as catalog
// pages from 0, the TDEF at kTablePage, the usage map pages, data and LVAL pages as they fill, and
// then any reference bitmap pages.
class TableWriter {
public:
    TableWriter(PageFile& file, std::string label, std::string table)
        : file_(file), label_(std::move(label)), table_(std::move(table)) {}

    // Map rows are two for the table (owned and free) plus two per long column, so one Memo column
    // gives 4 rows on one map page. The TDEF and map pages are reserved before any row, letting
    // data pages follow them straight away.
    Status start(const std::vector<Field>& fields) {
        fields_ = fields;
        const Status named = check_table_name(table_);
        if (!named.is_ok()) return with_message(named, label_ + ": " + named.message());
        const Status planned = plan_columns(fields_, columns_);
        if (!planned.is_ok()) return in_table(planned);
        encoder_ = std::make_unique<RowEncoder>(columns_);
        for (const ColumnDef& c : columns_)
            if (is_long_value(c.type)) long_columns_.push_back(c.number);
        long_pages_.resize(columns_.size());
        long_owned_.resize(columns_.size());
        map_rows_ = 2 + 2 * long_columns_.size();
        map_pages_ = uint32_t((map_rows_ + kMapRowsPerPage - 1) / kMapRowsPerPage);
        tdef_pages_ = tdef_page_count(definition());
        next_page_ = kTablePage + tdef_pages_ + map_pages_;
        // One RowField per column, refilled on every add.
        fields_values_.resize(columns_.size());
        return Status::ok();
    }

    Status add(const Row& row) {
        if (row.size() != columns_.size())
            return Status::invalid_argument("a row of " + std::to_string(row.size()) +
                                            " values for a table of " +
                                            std::to_string(columns_.size()) + " columns");
        // rows_ is counted before encoding, so in_row names rows from 1.
        ++rows_;
        for (size_t i = 0; i < columns_.size(); ++i) {
            const ColumnDef& c = columns_[i];
            Status s = encode_value(c, fields_[i], row[i], fields_values_[i]);
            if (!s.is_ok()) return in_row(s);
            if (is_long_value(c.type) && fields_values_[i].present) {
                s = store_long_value(c.number, fields_values_[i].bytes);
                if (!s.is_ok()) return in_row(s);
            }
            // autonumber_ keeps the highest value seen in a counter column.
            if ((c.flags & 0x04) && fields_values_[i].present)
                autonumber_ = std::max<int64_t>(autonumber_, row[i].as_integer());
        }
        // The size is checked against the 4060-byte limit before a page is chosen; a page that is
        // closed or too full is replaced by a new one, and the old page is flushed.
        const size_t size = encoder_->row_size(fields_values_);
        if (size > size_t(kMaxRowSize))
            return in_row(Status::limit_exceeded("the row takes " + std::to_string(size) +
                                                 " bytes, more than a Jet 4 row holds (4060)"));
        if (!data_.open || !data_.page.fits(size)) TABULON_RETURN_IF_ERROR(new_page(data_, kTablePage, data_owned_));
        int number = 0;
        // The encoder writes straight into the space the page reserved.
        encoder_->encode(fields_values_, data_.page.add_uninitialised(size, number));
        return Status::ok();
    }

    // Open pages are flushed first. The usage map rows are then built, their bitmap pages written
    // past next_page_, then the map pages and the TDEF with the final row count and autonumber,
    // and last the catalog with a global map sized by next_page_.
    Status finish(double created, double now) {
        TABULON_RETURN_IF_ERROR(flush(data_));
        for (uint16_t c : long_columns_) TABULON_RETURN_IF_ERROR(flush(long_pages_[c]));

        // Usage maps of the table and its long-value columns.
        std::vector<std::vector<uint32_t>> owned = {data_owned_, {}};
        for (uint16_t c : long_columns_) {
            owned.push_back(long_owned_[c]);
            owned.push_back({});
        }
        std::vector<Page> bitmap_pages;
        std::vector<std::string> rows;
        for (const auto& pages : owned) {
            // Page numbers come from next_page_++, so each list ascends and back() is the largest;
            // below 512 all fit the 64-byte inline bitmap (64 * 8 bits).
            const bool small = pages.empty() || pages.back() < 512;
            rows.push_back(small ? inline_usage_map(0, pages)
                                 : reference_usage_map(pages, next_page_ + uint32_t(bitmap_pages.size()),
                                                       bitmap_pages));
        }
        for (const Page& p : bitmap_pages) {
            TABULON_RETURN_IF_ERROR(check_room(1));
            TABULON_RETURN_IF_ERROR(file_.write(next_page_++, p));
        }
        for (uint32_t m = 0; m < map_pages_; ++m) {
            // Each map page is a data page with owner 0 that holds up to 57 rows.
            DataPage page(0);
            for (size_t r = m * kMapRowsPerPage; r < rows.size() && r < (m + 1) * kMapRowsPerPage; ++r)
                page.add(rows[r]);
            TABULON_RETURN_IF_ERROR(file_.write(kTablePage + tdef_pages_ + m, page.page()));
        }
        const std::vector<Page> tdef = tdef_pages(definition(), kTablePage);
        for (uint32_t i = 0; i < tdef.size(); ++i)
            TABULON_RETURN_IF_ERROR(file_.write(kTablePage + i, tdef[i]));

        // The catalog, with the global map of all pages.
        const CatalogTable entry{table_, kTablePage, now};
        std::vector<Page> catalog;
        TABULON_RETURN_IF_ERROR(catalog_pages(created, &entry, global_map_row(next_page_), catalog));
        for (uint32_t i = 0; i < catalog.size(); ++i) TABULON_RETURN_IF_ERROR(file_.write(i, catalog[i]));
        return Status::ok();
    }

private:
    // Map row r lives on map page r / 57 as row r % 57, so row 58 is row 1 of the second map page.
    uint32_t map_pointer(size_t row) const {
        return page_row(kTablePage + tdef_pages_ + uint32_t(row / kMapRowsPerPage),
                        uint32_t(row % kMapRowsPerPage));
    }

    TableDef definition() const {
        TableDef d;
        d.kind = 0x4E;
        d.rows = rows_;
        d.autonumber = uint32_t(autonumber_);
        d.owned_map = map_pointer(0);
        d.free_map = map_pointer(1);
        d.columns = columns_;
        for (size_t k = 0; k < long_columns_.size(); ++k)
            d.long_values.push_back({long_columns_[k], map_pointer(2 + 2 * k), map_pointer(3 + 2 * k)});
        return d;
    }

    Status check_room(uint32_t pages) const {
        // One page is kept in hand: the check fails once next_page_ + pages + 1 exceeds kMaxPages.
        if (next_page_ + pages + 1 > kMaxPages)
            return Status::limit_exceeded("table " + table_ + " does not fit in " + label_ +
                                          ": a Jet 4 database holds at most 2 GB");
        return Status::ok();
    }

    Status flush(OpenPage& p) {
        if (!p.open) return Status::ok();
        // open is cleared before writing, so a failed write is not repeated by a later flush.
        p.open = false;
        return file_.write(p.number, p.page.page());
    }

    // The page number is reserved and recorded in owned as soon as the page opens, before any row
    // lands on it.
    Status new_page(OpenPage& p, uint32_t owner, std::vector<uint32_t>& owned) {
        TABULON_RETURN_IF_ERROR(flush(p));
        TABULON_RETURN_IF_ERROR(check_room(1));
        p.page.reset(owner);
        p.number = next_page_++;
        p.open = true;
        owned.push_back(p.number);
        return Status::ok();
    }

    // Places one LVAL row and returns its page/row pointer.
    Status place_long_row(uint16_t column, const std::string& row, uint32_t& pointer) {
        // Each long column has its own open LVAL page and owned list, so its usage map names only
        // its own pages.
        OpenPage& p = long_pages_[column];
        if (!p.open || !p.page.fits(row.size()))
            TABULON_RETURN_IF_ERROR(new_page(p, DataPage::kLongValueOwner, long_owned_[column]));
        pointer = page_row(p.number, uint32_t(p.page.add(row)));
        return Status::ok();
    }

    // Replaces the value's bytes by the in-row field: a 12-byte header, inline bytes or a pointer
    // to one LVAL row or to a chain. A chain is written from its last chunk back, so that each
    // chunk knows the next.
    Status store_long_value(uint16_t column, std::string& bytes) {
        // Values of at most 64 bytes stay inline with flag 0x80000000, values that fit an empty
        // page go in one LVAL row with flag 0x40000000, and larger ones form a chain with no flag.
        // A 10000-byte value makes chunks of 4072, 4072 and 1856 bytes; the last is placed first
        // with next 0, and the field points to the first chunk.
        if (bytes.size() > kMaxLongValue)
            return Status::limit_exceeded("a Memo or OLE value of " + std::to_string(bytes.size()) +
                                          " bytes is larger than 16 MB");
        const auto length = uint32_t(bytes.size());
        std::string field;
        if (bytes.size() <= kInlineValue) {
            append_u32(field, length | 0x80000000u);
            append_u32(field, 0);
            append_u32(field, 0);
            field += bytes;
        } else if (bytes.size() + 2 <= size_t(kPageSize - 14)) {
            uint32_t pointer = 0;
            TABULON_RETURN_IF_ERROR(place_long_row(column, bytes, pointer));
            append_u32(field, length | 0x40000000u);
            append_u32(field, pointer);
            append_u32(field, 0);
        } else {
            const size_t chunks = (bytes.size() + kChunk - 1) / kChunk;
            uint32_t next = 0;
            for (size_t k = chunks; k-- > 0;) {
                std::string row;
                // Each chain row starts with the pointer to the following chunk, 0 on the last
                // one.
                append_u32(row, next);
                // append stops at the string's end, so the last chunk may be shorter than kChunk.
                row.append(bytes, k * kChunk, kChunk);
                TABULON_RETURN_IF_ERROR(place_long_row(column, row, next));
            }
            append_u32(field, length);
            append_u32(field, next);
            append_u32(field, 0);
        }
        bytes = std::move(field);
        return Status::ok();
    }

    // Row 0 of page 1: set bits are free pages; pages past the end are free up to the bitmap's
    // end. Files beyond its reach get a reference map naming no free page.
    static std::string global_map_row(uint32_t page_count) {
        // The bitmap gets one bit per page, rounded up to whole 4-byte words, at least 64 bytes;
        // 1000 pages give 125 bytes, rounded to 128. Past 4000 bytes (about 32000 pages) a
        // reference row with no pointers is returned.
        size_t bytes = std::max<size_t>(64, ((page_count + 7) / 8 + 3) / 4 * 4);
        if (bytes > 4000) {
            std::string row(69, '\0');
            row[0] = 1;
            return row;
        }
        std::vector<uint32_t> free;
        // Bits are set only for page numbers from page_count to the bitmap's end; pages in use
        // stay clear.
        for (uint32_t p = page_count; p < bytes * 8; ++p) free.push_back(p);
        return inline_usage_map(0, free, bytes);
    }

    Status in_table(const Status& s) const {
        return with_message(s, "table " + table_ + " in " + label_ + ": " + s.message());
    }
    Status in_row(const Status& s) const {
        return with_message(s, "table " + table_ + " in " + label_ + ", row " +
                                   std::to_string(rows_) + ": " + s.message());
    }
    // Keeps s's code and replaces its message; codes not listed become invalid_argument.
    static Status with_message(const Status& s, const std::string& m) {
        switch (s.code()) {
        case Status::Code::limit_exceeded: return Status::limit_exceeded(m);
        case Status::Code::unsupported: return Status::unsupported(m);
        case Status::Code::io_error: return Status::io_error(m);
        default: return Status::invalid_argument(m);
        }
    }

    PageFile& file_;
    std::string label_;
    std::string table_;
    std::vector<Field> fields_;
    std::vector<ColumnDef> columns_;
    std::unique_ptr<RowEncoder> encoder_;
    std::vector<uint16_t> long_columns_;
    std::vector<OpenPage> long_pages_;
    std::vector<std::vector<uint32_t>> long_owned_;
    std::vector<RowField> fields_values_;
    OpenPage data_;
    std::vector<uint32_t> data_owned_;
    size_t map_rows_ = 0;
    uint32_t map_pages_ = 0;
    uint32_t tdef_pages_ = 0;
    // The next unallocated page; at finish it equals the number of pages written before the bitmap
    // pages.
    uint32_t next_page_ = 0;
    uint32_t rows_ = 0;
    int64_t autonumber_ = 0;
};

}  // namespace

// Reads rows until the reader reports none is left, adding each in turn, then finishes; the first
// error from start, the reader, add or finish is returned at once.
Status write_database_with_table(AtomicFile& out, const std::string& label, double created,
                                 const std::string& table, double now, TableReader& rows) {
    PageFile file(out, label);
    TableWriter writer(file, label, table);
    TABULON_RETURN_IF_ERROR(writer.start(rows.fields()));
    Row row;
    bool has_row = true;
    while (true) {
        TABULON_RETURN_IF_ERROR(rows.next(row, has_row));
        if (!has_row) break;
        TABULON_RETURN_IF_ERROR(writer.add(row));
    }
    return writer.finish(created, now);
}

}  // namespace tabulon::mdb
