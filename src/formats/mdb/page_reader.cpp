/*
 * Serves whole pages from a ByteSource, keeping up to kCachedPages of them in a map whose entries
 * hold their own position in a most-recent-first list.
 */
#include "formats/mdb/page_reader.h"

namespace tabulon::mdb {

PageReader::PageReader(std::unique_ptr<ByteSource> source, int page_size)
    : source_(std::move(source)), page_size_(page_size) {}

Status PageReader::page(uint64_t number, PageBytes& out) {
    if (auto hit = cache_.find(number); hit != cache_.end()) {
        // splice moves the hit to the front without invalidating the iterator stored in the map.
        order_.splice(order_.begin(), order_, hit->second.second);
        out = hit->second.first;
        return Status::ok();
    }
    if (number >= page_count())
        return Status::corrupt("page " + std::to_string(number) + " lies beyond the end of the file");
    auto bytes = std::make_shared<std::string>();
    TABULON_RETURN_IF_ERROR(source_->read(number * uint64_t(page_size_), size_t(page_size_), *bytes));
    if (bytes->size() != size_t(page_size_))
        return Status::io_error(source_->name() + ": page " + std::to_string(number) +
                                " cannot be read whole");
    // Evicts the least recently used page before adding, so the cache never exceeds kCachedPages.
    if (cache_.size() >= kCachedPages) {
        cache_.erase(order_.back());
        order_.pop_back();
    }
    order_.push_front(number);
    cache_.emplace(number, std::make_pair(bytes, order_.begin()));
    out = std::move(bytes);
    return Status::ok();
}

}  // namespace tabulon::mdb
