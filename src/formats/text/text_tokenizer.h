#pragma once
// Splits decoded (UTF-8) text into records of fields, reading its source in chunks.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/byte_source.h"
#include "formats/encoding.h"

namespace tabulon {

struct TextRecord {
    std::vector<std::string> fields;   // only the first count are this record's
    size_t count = 0;
};

// A record's fields measured, not kept: each one's length in characters, for a pass that needs
// the count of fields and their widths but none of the texts.
struct TextRecordShape {
    std::vector<size_t> characters;   // only the first count are this record's
    size_t count = 0;
};

class TextTokenizer {
public:
    // encoding: "UTF-8" (bytes used as they are) or any iconv name. start: first byte to read
    // (after a byte-order mark).
    TextTokenizer(ByteSource& source, const std::string& encoding, std::string delimiter,
                  uint64_t start);
    Status init();
    // Next record; has is false at the end. Refuses an unterminated quoted field, and a record
    // whose fields hold more than the record limit (limit_exceeded).
    Status next(TextRecord& record, bool& has);
    // The same split as next, measuring each field instead of copying its text.
    Status next_shape(TextRecordShape& shape, bool& has);
    // Bounds the bytes of the records that follow (0: no bound); the header line is read so,
    // every byte of it becoming part of a column name.
    void set_record_limit(size_t bytes) { record_limit_ = bytes; }
    int64_t line() const { return line_; }

private:
    template <class FieldSink>
    Status read_record(FieldSink& sink, bool& has);
    size_t ensure(size_t n);   // bytes available from pos_, reading more when fewer than n
    void refill();
    void count_lines(const char* b, size_t n);
    bool over_limit(size_t& taken, size_t more) const;
    Status too_long(int64_t line) const;

    ByteSource& source_;
    std::string encoding_;
    std::string delimiter_;
    bool passthrough_ = true;
    Transcoder transcoder_;
    uint64_t raw_position_;
    std::string chunk_, pending_, buffer_;
    size_t pos_ = 0;
    bool eof_ = false;
    Status error_;
    int64_t line_ = 1;
    size_t record_limit_ = 0;
    std::array<bool, 256> ends_field_{};   // bytes that may end unquoted text
};

}  // namespace tabulon
