#include "formats/text/text_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "formats/column_names.h"
#include "formats/encoding.h"
#include "formats/text/text_tokenizer.h"

namespace tabulon {
namespace {

constexpr size_t kScanChunk = 1u << 20;
constexpr size_t kTextLimit = 255;
// A header line's bytes all become column names: the widest table the engine holds (2,000
// columns) with names of 40 Chinese characters fits in 256 KB, so a longer line is a file read
// with the wrong layout, not a header.
constexpr size_t kMaxHeaderLine = 256u << 10;

// Encoding by the policy, or the layout's; refuses binary files. start: bytes of a BOM.
Status sniff(ByteSource& src, const TextLayout& layout, std::string& encoding, uint64_t& start) {
    std::string chunk;
    TABULON_RETURN_IF_ERROR(src.read(0, 4, chunk));
    start = 0;
    const bool utf16 = chunk.size() >= 2 && ((uint8_t(chunk[0]) == 0xFF && uint8_t(chunk[1]) == 0xFE) ||
                                             (uint8_t(chunk[0]) == 0xFE && uint8_t(chunk[1]) == 0xFF));
    if (utf16) { encoding = "UTF-16"; return Status::ok(); }
    if (utf8_bom_length(chunk)) { encoding = kUtf8; start = 3; }
    // The UTF-8 check only decides an encoding nobody named.
    const bool guess = encoding.empty() && layout.encoding.empty();
    Utf8Checker checker;
    for (uint64_t at = start; at < src.size(); at += kScanChunk) {
        TABULON_RETURN_IF_ERROR(src.read(at, kScanChunk, chunk));
        if (chunk.empty()) break;
        if (const void* nul = std::memchr(chunk.data(), 0, chunk.size()))
            return Status::corrupt(src.name() + ": not a text file (it holds NUL bytes)",
                                   int64_t(at) + (static_cast<const char*>(nul) - chunk.data()));
        if (guess) checker.feed(chunk);
    }
    if (!layout.encoding.empty()) encoding = layout.encoding;
    else if (encoding.empty()) encoding = checker.finish() ? kUtf8 : kWriteEncoding;
    return Status::ok();
}

Value convert(const std::string& text, FieldType type) {
    if (text.empty()) return Value::null();
    if (type == FieldType::Text || type == FieldType::Memo) return Value::text(text);
    const char* b = text.data();
    const char* e = b + text.size();
    while (b < e && *b == ' ') ++b;
    while (e > b && e[-1] == ' ') --e;
    if (b < e && *b == '+') ++b;
    if (type == FieldType::Long) {
        int64_t v = 0;
        auto r = std::from_chars(b, e, v);
        if (r.ec == std::errc() && r.ptr == e && v >= INT32_MIN && v <= INT32_MAX)
            return Value::integer(v);
        return Value::null();   // not a whole number: Null, as the text driver gives
    }
    double d = 0;
    auto r = std::from_chars(b, e, d);
    // from_chars also reads "inf" and "nan", which are words here, not numbers.
    return r.ec == std::errc() && r.ptr == e && std::isfinite(d) ? Value::real(d) : Value::null();
}

// Digits a Double cannot hold (1E999, or four hundred of them): refused, where the column is a
// number, because read as infinity, zero or Null they would be stored as a number nobody wrote.
bool beyond_double(const std::string& text) {
    const char* b = text.data();
    const char* e = b + text.size();
    while (b < e && *b == ' ') ++b;
    while (e > b && e[-1] == ' ') --e;
    if (b < e && *b == '+') ++b;
    double d = 0;
    auto r = std::from_chars(b, e, d);
    return r.ec == std::errc::result_out_of_range && r.ptr == e;
}

class DelimitedTextReader : public TableReader {
public:
    DelimitedTextReader(std::unique_ptr<ByteSource> source, std::vector<Field> fields,
                        std::string encoding, std::string delimiter, uint64_t start,
                        bool skip_header)
        : source_(std::move(source)), fields_(std::move(fields)),
          tokenizer_(*source_, encoding, std::move(delimiter), start),
          skip_header_(skip_header) {}

    Status init() { return tokenizer_.init(); }
    const std::vector<Field>& fields() const override { return fields_; }

    Status next(Row& row, bool& has_row) override {
        bool has = false;
        TABULON_RETURN_IF_ERROR(tokenizer_.next(record_, has));
        if (has && skip_header_) {
            skip_header_ = false;
            TABULON_RETURN_IF_ERROR(tokenizer_.next(record_, has));
        }
        has_row = has;
        if (!has) return Status::ok();
        ++records_;
        row.resize(fields_.size());
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (i >= record_.count) {
                row[i] = Value::null();
                continue;
            }
            const std::string& text = record_.fields[i];
            if (fields_[i].type != FieldType::Text && fields_[i].type != FieldType::Memo &&
                beyond_double(text))
                return Status::invalid_argument(source_->name() + ": record " +
                                                std::to_string(records_) + ", column " +
                                                fields_[i].name + ": the number " + text +
                                                " is outside the range of a Double");
            row[i] = convert(text, fields_[i].type);
        }
        return Status::ok();
    }

private:
    std::unique_ptr<ByteSource> source_;
    std::vector<Field> fields_;
    TextTokenizer tokenizer_;
    bool skip_header_;
    TextRecord record_;
    int64_t records_ = 0;   // data records delivered, for messages
};

}  // namespace

Status open_delimited_text(std::unique_ptr<ByteSource> source, const TextLayout& layout,
                           std::unique_ptr<TableReader>& out) {
    std::string encoding;
    uint64_t start = 0;
    TABULON_RETURN_IF_ERROR(sniff(*source, layout, encoding, start));

    // First pass: header names, the widest record, and which columns hold long text.
    TextTokenizer scan(*source, encoding, layout.delimiter, start);
    TABULON_RETURN_IF_ERROR(scan.init());
    if (layout.header) scan.set_record_limit(kMaxHeaderLine);
    std::vector<std::string> header;
    bool has = false;
    if (layout.header) {
        TextRecord record;
        TABULON_RETURN_IF_ERROR(scan.next(record, has));
        if (has) header.assign(record.fields.begin(), record.fields.begin() + long(record.count));
        scan.set_record_limit(0);
    }
    // The data lines are only measured: their texts are read again, row by row.
    TextRecordShape shape;
    std::vector<bool> long_text;
    size_t widest = 0;
    for (;;) {
        TABULON_RETURN_IF_ERROR(scan.next_shape(shape, has));
        if (!has) break;
        widest = std::max(widest, shape.count);
        if (long_text.size() < shape.count) long_text.resize(shape.count, false);
        for (size_t i = 0; i < shape.count; ++i)
            if (shape.characters[i] > kTextLimit) long_text[i] = true;
    }

    std::vector<Field> fields;
    if (!layout.columns.empty()) {
        for (const auto& c : layout.columns) fields.push_back({c.name, c.type, 255, false});
    } else if (layout.header) {
        if (header.empty())
            return Status::corrupt(source->name() + ": the file is empty (no header line)");
        const std::vector<std::optional<std::string>> texts(header.begin(), header.end());
        for (const auto& n : header_column_names(texts)) fields.push_back({n, FieldType::Text, 255, false});
    } else {
        if (widest == 0) return Status::corrupt(source->name() + ": the file is empty");
        for (size_t i = 0; i < widest; ++i)
            fields.push_back({"F" + std::to_string(i + 1), FieldType::Text, 255, false});
    }
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].type == FieldType::Text && i < long_text.size() && long_text[i])
            fields[i].type = FieldType::Memo;

    auto reader = std::make_unique<DelimitedTextReader>(std::move(source), std::move(fields),
                                                        encoding, layout.delimiter, start,
                                                        layout.header);
    TABULON_RETURN_IF_ERROR(reader->init());
    out = std::move(reader);
    return Status::ok();
}

Status open_delimited_text_file(const std::string& path, const TextLayout& layout,
                                std::unique_ptr<TableReader>& out) {
    std::unique_ptr<ByteSource> src;
    TABULON_RETURN_IF_ERROR(open_file_source(path, src));
    return open_delimited_text(std::move(src), layout, out);
}

}  // namespace tabulon
