#pragma once
// Pages of a Jet database read on demand, the most recently used kept in a small cache, so the
// memory a reader needs follows what it reads (one table's pages at a time), not the file's
// size. The reader side of docs/formats/jet4.md §2; libmdb reads its own pages separately.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "formats/byte_source.h"

namespace tabulon::mdb {

using PageBytes = std::shared_ptr<const std::string>;

class PageReader {
public:
    static constexpr size_t kCachedPages = 256;

    PageReader(std::unique_ptr<ByteSource> source, int page_size);
    int page_size() const { return page_size_; }
    uint64_t file_size() const { return source_->size(); }
    uint64_t page_count() const { return source_->size() / uint64_t(page_size_); }
    // Page `number` whole; corrupt when it lies beyond the end of the file.
    Status page(uint64_t number, PageBytes& out);

private:
    std::unique_ptr<ByteSource> source_;
    int page_size_;
    std::list<uint64_t> order_;  // most recent first
    std::unordered_map<uint64_t, std::pair<PageBytes, std::list<uint64_t>::iterator>> cache_;
};

}  // namespace tabulon::mdb
