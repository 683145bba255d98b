#include "formats/text/text_tokenizer.h"

#include <cstring>
#include <strings.h>

namespace tabulon {
namespace {
constexpr size_t kChunk = 1u << 20;
}

TextTokenizer::TextTokenizer(ByteSource& source, const std::string& encoding,
                             std::string delimiter, uint64_t start)
    : source_(source), encoding_(encoding), delimiter_(std::move(delimiter)),
      raw_position_(start) {}

Status TextTokenizer::init() {
    passthrough_ = strcasecmp(encoding_.c_str(), kUtf8) == 0;
    if (!passthrough_) TABULON_RETURN_IF_ERROR(transcoder_.open(encoding_, kUtf8));
    return Status::ok();
}

void TextTokenizer::refill() {
    buffer_.erase(0, pos_);
    pos_ = 0;
    if (eof_) return;
    Status s = source_.read(raw_position_, kChunk, chunk_);
    if (!s) { error_ = s; eof_ = true; return; }
    if (chunk_.empty()) {
        eof_ = true;
        if (!pending_.empty())
            error_ = Status::corrupt(source_.name() + ": the file ends inside a character",
                                     int64_t(raw_position_ - pending_.size()));
        return;
    }
    raw_position_ += chunk_.size();
    if (passthrough_) { buffer_.append(chunk_); return; }
    pending_.append(chunk_);
    size_t consumed = 0;
    s = transcoder_.convert(pending_, buffer_, false, consumed);
    if (!s) {
        error_ = Status::corrupt(source_.name() + ": line " + std::to_string(line_) +
                                     " holds bytes that are not " + encoding_ + " text",
                                 int64_t(raw_position_ - pending_.size()) + s.offset());
        eof_ = true;
        return;
    }
    pending_.erase(0, consumed);
}

size_t TextTokenizer::ensure(size_t n) {
    while (buffer_.size() - pos_ < n && !eof_) refill();
    return buffer_.size() - pos_;
}

void TextTokenizer::count_lines(const char* b, size_t n) {
    for (const char* p = b; (p = static_cast<const char*>(std::memchr(p, '\n', b + n - p)));
         ++p)
        ++line_;
}

bool TextTokenizer::over_limit(size_t& taken, size_t more) const {
    taken += more;
    return record_limit_ != 0 && taken > record_limit_;
}

Status TextTokenizer::too_long(int64_t line) const {
    return Status::limit_exceeded(source_.name() + ": line " + std::to_string(line) +
                                  " is longer than " + std::to_string(record_limit_ >> 10) +
                                  " KB, too long for a header line of column names");
}

Status TextTokenizer::next(TextRecord& record, bool& has) {
    record.count = 0;
    has = false;
    // Empty lines between records are skipped.
    for (;;) {
        if (ensure(1) == 0) return error_;
        const char c = buffer_[pos_];
        if (c == '\n') { ++pos_; ++line_; continue; }
        if (c == '\r') {
            ++pos_;
            if (ensure(1) && buffer_[pos_] == '\n') ++pos_;
            ++line_;
            continue;
        }
        break;
    }
    has = true;
    const int64_t first_line = line_;
    const char d0 = delimiter_[0];
    const size_t dlen = delimiter_.size();
    size_t taken = 0;
    for (;;) {
        if (record.count == record.fields.size()) record.fields.emplace_back();
        std::string& f = record.fields[record.count++];
        f.clear();
        if (ensure(1) && buffer_[pos_] == '"') {
            ++pos_;
            for (;;) {
                const size_t avail = ensure(1);
                if (avail == 0) {
                    TABULON_RETURN_IF_ERROR(error_);
                    return Status::corrupt(source_.name() + ": line " +
                                           std::to_string(first_line) +
                                           ": a quoted field is never closed");
                }
                const char* b = buffer_.data() + pos_;
                const char* q = static_cast<const char*>(std::memchr(b, '"', avail));
                const size_t n = q ? size_t(q - b) : avail;
                count_lines(b, n);
                f.append(b, n);
                pos_ += n;
                if (over_limit(taken, n + 1)) return too_long(first_line);
                if (!q) continue;
                ++pos_;
                if (ensure(1) && buffer_[pos_] == '"') { f.push_back('"'); ++pos_; continue; }
                break;
            }
        }
        // Unquoted text (or text after a closing quote, kept as written).
        bool at_delimiter = false;
        for (;;) {
            const size_t avail = ensure(dlen);
            if (avail == 0) break;
            const char* b = buffer_.data() + pos_;
            size_t i = 0;
            bool need_more = false;
            for (; i < avail; ++i) {
                const char c = b[i];
                if (c == '\n' || c == '\r') break;
                if (c == d0) {
                    if (dlen == 1) { at_delimiter = true; break; }
                    if (i + dlen > avail) { need_more = !eof_; if (need_more) break; continue; }
                    if (std::memcmp(b + i, delimiter_.data(), dlen) == 0) {
                        at_delimiter = true;
                        break;
                    }
                }
            }
            f.append(b, i);
            pos_ += i;
            if (over_limit(taken, i + 1)) return too_long(first_line);
            if (need_more) {   // a delimiter may straddle the chunk end: read on
                ensure(buffer_.size() - pos_ + dlen);
                continue;
            }
            if (i < avail || eof_) break;
        }
        if (at_delimiter) { pos_ += dlen; continue; }
        // End of line or of file ends the record.
        if (ensure(1)) {
            if (buffer_[pos_] == '\r') {
                ++pos_;
                if (ensure(1) && buffer_[pos_] == '\n') ++pos_;
            } else {
                ++pos_;
            }
            ++line_;
        }
        return error_;
    }
}

}  // namespace tabulon
