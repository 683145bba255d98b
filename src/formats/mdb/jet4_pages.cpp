/*
 * Builds raw Jet 4 pages. DataPage packs rows from the page's end downward while their 2-byte
 * offsets grow upward from byte 14, and it rewrites the free space (bytes 2..3) and row count
 * (bytes 12..13) after each row. The usage map builders set one bit per page in an inline bitmap
 * or in separate bitmap pages. leaf_page copies sorted entries from 0x1E0 and marks where each one
 * ends.
 */
#include "formats/mdb/jet4_pages.h"

#include <algorithm>

namespace tabulon::mdb {

// Free space starts at kPageSize - 14, the header size, and each row then costs its length plus 2
// for its offset slot, the same sum fits() tests.
void DataPage::reset(uint32_t owner) {
    page_.fill(0);
    page_[0] = 0x01;
    page_[1] = 0x01;
    put_u32(page_.data() + 4, owner);
    rows_ = 0;
    free_ = kPageSize - 14;
    end_ = kPageSize;
    put_u16(page_.data() + 2, free_);
}

// Nothing is checked here, so the caller must call fits() first; the row number is the index of
// the row's offset slot.
unsigned char* DataPage::add_uninitialised(size_t size, int& row_number) {
    end_ -= int(size);
    put_u16(page_.data() + 14 + 2 * rows_, end_);
    row_number = rows_++;
    put_u16(page_.data() + 12, rows_);
    free_ -= int(size) + 2;
    put_u16(page_.data() + 2, free_);
    return page_.data() + end_;
}

int DataPage::add(std::string_view row) {
    int number = 0;
    unsigned char* at = add_uninitialised(row.size(), number);
    std::memcpy(at, row.data(), row.size());
    return number;
}

std::string inline_usage_map(uint32_t start, const std::vector<uint32_t>& pages,
                             size_t bitmap_bytes) {
    // Byte 0 stays 0 for the inline type and bytes 1..4 hold start; pages before start or beyond
    // the bitmap are skipped silently. With start 0, page 10 sets bit 2 of byte 6.
    std::string row(5 + bitmap_bytes, '\0');
    put_u32(reinterpret_cast<unsigned char*>(row.data()) + 1, start);
    for (uint32_t p : pages) {
        const uint32_t bit = p - start;
        if (p >= start && bit / 8 < bitmap_bytes) row[5 + bit / 8] |= char(1 << (bit % 8));
    }
    return row;
}

// Each bitmap page covers kPagesPerMapPage pages, and pages past the first 16 such blocks all
// count toward the 17th slot.
uint32_t reference_map_page_count(const std::vector<uint32_t>& pages) {
    std::vector<bool> used(17, false);
    for (uint32_t p : pages) used[std::min<uint32_t>(p / kPagesPerMapPage, 16)] = true;
    return uint32_t(std::count(used.begin(), used.end(), true));
}

// The first pass appends one bitmap page for each slot used, in order of first appearance, and
// writes first_map_page plus that page's index in map_pages into pointer k at byte 1 + 4k. The
// second pass sets each page's bit from byte 4 of its bitmap page.
std::string reference_usage_map(const std::vector<uint32_t>& pages, uint32_t first_map_page,
                                std::vector<Page>& map_pages) {
    std::string row(69, '\0');
    row[0] = 1;
    std::vector<int> slot_of(17, -1);
    for (uint32_t p : pages) {
        const uint32_t k = std::min<uint32_t>(p / kPagesPerMapPage, 16);
        if (slot_of[k] < 0) {
            slot_of[k] = int(map_pages.size());
            Page page{};
            page[0] = 0x05;
            page[1] = 0x01;
            map_pages.push_back(page);
            put_u32(reinterpret_cast<unsigned char*>(row.data()) + 1 + 4 * k,
                    first_map_page + uint32_t(slot_of[k]));
        }
    }
    for (uint32_t p : pages) {
        const uint32_t k = std::min<uint32_t>(p / kPagesPerMapPage, 16);
        const uint32_t bit = p - k * kPagesPerMapPage;
        map_pages[slot_of[k]][4 + bit / 8] |= uint8_t(1 << (bit % 8));
    }
    return row;
}

// The page is appended as 3 big-endian bytes and the row as one byte, so only the low 24 bits of
// page and the low 8 bits of row survive.
std::string leaf_entry(std::string key, uint32_t page, uint32_t row) {
    key += char(uint8_t(page >> 16));
    key += char(uint8_t(page >> 8));
    key += char(uint8_t(page));
    key += char(uint8_t(row));
    return key;
}

Page leaf_page(uint32_t owner, const std::vector<std::string>& entries) {
    Page page{};
    page[0] = 0x04;
    page[1] = 0x01;
    put_u32(page.data() + 4, owner);
    // Entries are packed from 0x1E0; the bitmap from byte 27 gets a bit at each entry's end
    // offset, counted from 0x1E0. The free-space field is the count of bytes after the last entry.
    size_t at = 0x1E0;
    for (const std::string& e : entries) {
        std::memcpy(page.data() + at, e.data(), e.size());
        at += e.size();
        const size_t bit = at - 0x1E0;
        page[27 + bit / 8] |= uint8_t(1 << (bit % 8));
    }
    put_u16(page.data() + 2, uint32_t(kPageSize - at));
    return page;
}

}  // namespace tabulon::mdb
