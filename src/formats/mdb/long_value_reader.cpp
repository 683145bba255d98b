/*
 * Reads a Memo or OLE value out of a row's 12-byte field, choosing by the header's top byte
 * between bytes stored inline, one LVAL row, or a chain of LVAL rows. find_row turns a pointer
 * (page number in the upper 24 bits, row index in the low byte) into that row's bytes on a data
 * page fetched through PageReader, answering an empty view for anything out of range.
 * read_long_value calls it once, or once per hop of a chain.
 */
#include "formats/mdb/long_value_reader.h"

#include <cstdint>

namespace tabulon::mdb {
namespace {

uint32_t u32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The bytes of row `row` on page `page`, or an empty view when the pointer leads nowhere. The
// view lives as long as `holder`.
std::string_view find_row(PageReader& pages, uint32_t pointer, PageBytes& holder) {
    // Pointer 0x00001203 traces to page 0x12 (18), row 3.
    const size_t page = pointer >> 8, row = pointer & 0xFF;
    const size_t page_size = size_t(pages.page_size());
    if (page == 0 || !pages.page(page, holder).is_ok()) return {};
    const auto* p = reinterpret_cast<const unsigned char*>(holder->data());
    if (p[0] != 0x01) return {};
    // The row count sits at offset 8 on 2048-byte pages and 12 otherwise; two-byte slots follow
    // it.
    const size_t count_at = page_size == 2048 ? 8 : 12;
    const size_t rows = p[count_at] | (p[count_at + 1] << 8);
    if (row >= rows || count_at + 2 + 2 * row + 1 >= page_size) return {};
    const auto slot = [&](size_t i) {
        // Only the low 13 bits are the row's offset; the upper bits are masked off.
        return size_t(p[count_at + 2 + 2 * i] | (p[count_at + 3 + 2 * i] << 8)) & 0x1FFF;
    };
    const size_t start = slot(row);
    // Rows fill a page from its end backwards, so a row ends where the previous slot begins: slots
    // 0x0F00 and 0x0E80 give row 1 the range 0x0E80..0x0F00, and row 0 runs to the page end.
    const size_t end = row == 0 ? page_size : slot(row - 1);
    if (start >= end || end > page_size) return {};
    return std::string_view(*holder).substr(start, end - start);
}

}  // namespace

Status read_long_value(PageReader& pages, const unsigned char* field, size_t size,
                       std::string& out) {
    out.clear();
    if (size < 12) return Status::corrupt("a long value's header is cut short");
    const uint32_t head = u32(field);
    const uint32_t length = head & 0x3FFFFFFF;
    const uint32_t flags = head >> 24;
    if (flags & 0x80) {
        // Inline bytes are everything after the 12-byte header; the declared length does not trim
        // them.
        out.assign(reinterpret_cast<const char*>(field) + 12, size - 12);
        return Status::ok();
    }
    uint32_t pointer = u32(field + 4);
    PageBytes holder;
    if (flags & 0x40) {
        const std::string_view row = find_row(pages, pointer, holder);
        if (row.empty() && length > 0) return Status::corrupt("a long value points to no row");
        // substr keeps at most `length` bytes of the row, and fewer when the row is shorter.
        out.assign(row.substr(0, length));
        return Status::ok();
    }
    if (flags != 0) return Status::corrupt("a long value has unknown flags");
    // Refusing lengths beyond the file keeps the reserve below from allocating for a forged
    // header.
    if (length > pages.file_size()) return Status::corrupt("a long value is longer than the file");
    out.reserve(length);
    // The loop stops at a null pointer or once `length` bytes are gathered; a chain that ends
    // early returns the shorter value without error.
    for (size_t hops = 0; pointer != 0 && out.size() < length; ++hops) {
        const std::string_view row = find_row(pages, pointer, holder);
        // More hops than the file has pages can only mean a loop.
        if (row.size() < 4 || hops > pages.page_count())
            return Status::corrupt("a long value's chain is broken");
        pointer = u32(reinterpret_cast<const unsigned char*>(row.data()));
        // Each row's first four bytes are the next pointer; only what is still missing of `length`
        // is appended.
        out.append(row.substr(4, length - out.size()));
    }
    return Status::ok();
}

}  // namespace tabulon::mdb
