/*
 * Splits text into records of fields in one forward pass over a ByteSource. refill reads 1 MB
 * chunks from raw_position_, transcodes them to UTF-8 unless the encoding is UTF-8, and appends
 * them to buffer_, where pos_ marks the next unread byte. read_record does the splitting once for
 * two sinks: FieldTexts for next, which keeps each field's text, and FieldSizes for next_shape,
 * which keeps only its character count. init must run before the first record, since it decides
 * whether bytes pass through or go through the transcoder. Read and decode failures wait in error_
 * until read_record returns them.
 */
#include "formats/text/text_tokenizer.h"

#include <cstring>

#include "formats/ascii_text.h"

namespace tabulon {
namespace {
constexpr size_t kChunk = 1u << 20;

// Characters of UTF-8 text: every byte that does not continue a character starts one.
size_t utf8_characters(const char* b, size_t n) {
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) count += (uint8_t(b[i]) & 0xC0) != 0x80;
    return count;
}

// Where the fields of a record go: kept as texts, or only measured.
class FieldTexts {
public:
    // The count goes back to zero but the vector keeps its entries, so entries past count hold
    // earlier records' texts and their storage is reused.
    explicit FieldTexts(TextRecord& record) : record_(record) { record_.count = 0; }
    void start() {
        if (record_.count == record_.fields.size()) record_.fields.emplace_back();
        field_ = &record_.fields[record_.count++];
        field_->clear();
    }
    void add(const char* b, size_t n) { field_->append(b, n); }
    void add_quote() { field_->push_back('"'); }

private:
    TextRecord& record_;
    std::string* field_ = nullptr;
};

class FieldSizes {
public:
    explicit FieldSizes(TextRecordShape& shape) : shape_(shape) { shape_.count = 0; }
    void start() {
        if (shape_.count == shape_.characters.size()) shape_.characters.push_back(0);
        field_ = &shape_.characters[shape_.count++];
        *field_ = 0;
    }
    void add(const char* b, size_t n) { *field_ += utf8_characters(b, n); }
    void add_quote() { ++*field_; }

private:
    TextRecordShape& shape_;
    size_t* field_ = nullptr;
};

}  // namespace

TextTokenizer::TextTokenizer(ByteSource& source, const std::string& encoding,
                             std::string delimiter, uint64_t start)
    : source_(source), encoding_(encoding), delimiter_(std::move(delimiter)),
      raw_position_(start) {
    // Only the delimiter's first byte is marked; read_record confirms a multi-byte delimiter by
    // comparing all its bytes.
    ends_field_[uint8_t('\n')] = ends_field_[uint8_t('\r')] = true;
    if (!delimiter_.empty()) ends_field_[uint8_t(delimiter_[0])] = true;
}

Status TextTokenizer::init() {
    // The encoding name is compared ignoring case; any other name opens the transcoder, and its
    // failure is returned.
    passthrough_ = iequals(encoding_, kUtf8);
    if (!passthrough_) TABULON_RETURN_IF_ERROR(transcoder_.open(encoding_, kUtf8));
    return Status::ok();
}

void TextTokenizer::refill() {
    // Drops the bytes already read, so buffer_ holds only what pos_ has not reached.
    buffer_.erase(0, pos_);
    pos_ = 0;
    if (eof_) return;
    Status s = source_.read(raw_position_, kChunk, chunk_);
    if (!s) { error_ = s; eof_ = true; return; }
    if (chunk_.empty()) {
        eof_ = true;
        // Bytes still in pending_ at the end are a character cut off by the end of the file; the
        // offset is that of its first byte.
        if (!pending_.empty())
            error_ = Status::corrupt(source_.name() + ": the file ends inside a character",
                                     int64_t(raw_position_ - pending_.size()));
        return;
    }
    raw_position_ += chunk_.size();
    if (passthrough_) { buffer_.append(chunk_); return; }
    // Bytes of a character split across two chunks stay in pending_ until the next chunk completes
    // them; consumed tells how many became text.
    pending_.append(chunk_);
    size_t consumed = 0;
    s = transcoder_.convert(pending_, buffer_, false, consumed);
    if (!s) {
        // raw_position_ less pending_'s size is the file offset of pending_'s first byte: with
        // 2,097,152 bytes read and 10 pending, a bad byte at offset 4 of pending_ is reported at
        // 2,097,146.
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
    // Each piece is charged one byte more for the quote or delimiter that ended it; a limit of 0
    // never trips.
    taken += more;
    return record_limit_ != 0 && taken > record_limit_;
}

Status TextTokenizer::too_long(int64_t line) const {
    // record_limit_ >> 10 gives the limit in KB: 262144 bytes reads as 256.
    return Status::limit_exceeded(source_.name() + ": line " + std::to_string(line) +
                                  " is longer than " + std::to_string(record_limit_ >> 10) +
                                  " KB, too long for a header line of column names");
}

Status TextTokenizer::next(TextRecord& record, bool& has) {
    FieldTexts texts(record);
    return read_record(texts, has);
}

Status TextTokenizer::next_shape(TextRecordShape& shape, bool& has) {
    FieldSizes sizes(shape);
    return read_record(sizes, has);
}

template <class FieldSink>
Status TextTokenizer::read_record(FieldSink& sink, bool& has) {
    has = false;
    // Empty lines between records are skipped.
    for (;;) {
        // At the end, has stays false and the status is ok, unless a read or decode error was
        // stored.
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
    // Messages name the line the record began on, since a quoted field may span several.
    const int64_t first_line = line_;
    const char d0 = delimiter_[0];
    const size_t dlen = delimiter_.size();
    size_t taken = 0;
    for (;;) {
        sink.start();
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
                sink.add(b, n);
                pos_ += n;
                if (over_limit(taken, n + 1)) return too_long(first_line);
                if (!q) continue;
                ++pos_;
                // A doubled quote is one quote; any other quote closes the field, and text after
                // it joins the same field: "ab"c gives abc.
                if (ensure(1) && buffer_[pos_] == '"') { sink.add_quote(); ++pos_; continue; }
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
                while (i < avail && !ends_field_[uint8_t(b[i])]) ++i;
                if (i == avail) break;
                const char c = b[i];
                if (c == '\n' || c == '\r') break;
                if (c == d0) {
                    if (dlen == 1) { at_delimiter = true; break; }
                    // Too few bytes left for the delimiter: before the end, read more; at the end,
                    // the byte is ordinary text.
                    if (i + dlen > avail) { need_more = !eof_; if (need_more) break; continue; }
                    if (std::memcmp(b + i, delimiter_.data(), dlen) == 0) {
                        at_delimiter = true;
                        break;
                    }
                }
            }
            sink.add(b, i);
            pos_ += i;
            if (over_limit(taken, i + 1)) return too_long(first_line);
            if (need_more) {   // a delimiter may straddle the chunk end: read on
                // Asks for the bytes held plus the delimiter length: with "，" (EF BC 8C) and only
                // EF BC left, the next chunk brings 8C.
                ensure(buffer_.size() - pos_ + dlen);
                continue;
            }
            // Stopping before avail means LF, CR or a delimiter was met; a scan that used every
            // byte reads on unless the file has ended.
            if (i < avail || eof_) break;
        }
        // A delimiter always opens another field, so a line ending in one gives an empty last
        // field.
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
        // has stays true; an error met while reading this record is returned with it.
        return error_;
    }
}

}  // namespace tabulon
