#pragma once
// Jet 4 page builders (docs/formats/jet4.md §2.1, §2.7, §2.8, §2.9): data pages packed with rows
// from the end, usage-map rows (inline and reference) and index leaf pages. The reader side is
// libmdb (mdb_reader.cpp) and long_value_reader.cpp.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/mdb/jet4_bytes.h"

namespace tabulon::mdb {

// A data page (type 0x01) filled row by row. owner is the TDEF page of the owning table, 0 for a
// usage-map page, 'LVAL' for long values.
class DataPage {
public:
    static constexpr uint32_t kLongValueOwner = 0x4C41564C;  // "LVAL"
    static constexpr int kMaxRows = 255;

    explicit DataPage(uint32_t owner = 0) { reset(owner); }
    void reset(uint32_t owner);
    int free_space() const { return free_; }
    int row_count() const { return rows_; }
    bool fits(size_t row_size) const {
        return rows_ < kMaxRows && int(row_size) + 2 <= free_;
    }
    // Adds a row and returns its row number; the caller checks fits() first.
    int add(std::string_view row);
    // Reserves a row of `size` bytes and returns where to write it.
    unsigned char* add_uninitialised(size_t size, int& row_number);
    const Page& page() const { return page_; }

private:
    Page page_;
    int rows_ = 0;
    int free_ = 0;
    int end_ = kPageSize;
};

// Usage maps. Inline (type 0): start page and a bitmap, bit i = page start+i. Reference (type 1):
// 17 pointers to bitmap pages (type 0x05) each covering 32736 pages.
inline constexpr uint32_t kPagesPerMapPage = (kPageSize - 4) * 8;
std::string inline_usage_map(uint32_t start, const std::vector<uint32_t>& pages,
                             size_t bitmap_bytes = 64);
// The reference map row; map_pages receives the bitmap pages it names, to be written at the page
// numbers first_map_page, first_map_page + 1, ...
std::string reference_usage_map(const std::vector<uint32_t>& pages, uint32_t first_map_page,
                                std::vector<Page>& map_pages);
// How many bitmap pages a reference map of these pages needs.
uint32_t reference_map_page_count(const std::vector<uint32_t>& pages);

// An index leaf page (type 0x04) holding the entries in the order given, which must be sorted.
// Each entry is the key bytes followed by the row's page (3 bytes big-endian) and row number.
Page leaf_page(uint32_t owner, const std::vector<std::string>& entries);
std::string leaf_entry(std::string key, uint32_t page, uint32_t row);

}  // namespace tabulon::mdb
