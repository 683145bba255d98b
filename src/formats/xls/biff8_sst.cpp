/*
 * Writes the workbook's shared string table. SharedStrings::add keeps each distinct text once, in
 * first-seen order, converted to UTF-16, and counts every call as a reference. records() lays the
 * strings out through TableWriter, which fills one payload at a time and flushes it as the SST
 * record first, then as CONTINUE records. While writing, the stream position and in-record offset
 * of every dsst-th string go into the EXTSST payload, which is appended after the last record.
 * Because those positions include stream_offset, records() needs the table's final place in the
 * stream.
 */
#include "formats/xls/biff8_sst.h"

#include <algorithm>

#include "formats/xls/biff8_records.h"
#include "formats/xlsx/utf8_writer.h"

namespace tabulon::xls::biff8 {

namespace {

constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kExtSst = 0x00FF;

// Masks to 16 bits, so a 32-bit value keeps only its low half.
void add16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void add32(std::string& s, uint32_t v) {
    add16(s, v & 0xFFFF);
    add16(s, v >> 16);
}

// Builds the SST and its CONTINUE records, tracking where each record and string lands.
class TableWriter {
public:
    TableWriter(uint32_t stream_offset) : stream_offset_(stream_offset) {}

    std::string& payload() { return payload_; }
    // Free bytes left in the current record before it reaches kMaxRecordPayload.
    size_t room() const { return kMaxRecordPayload - payload_.size(); }
    // Stream position and in-record offset (header included) of the next byte.
    uint32_t position() const { return stream_offset_ + uint32_t(out_.size() + 4 + payload_.size()); }
    // Offset within the record, header included, so an empty payload gives 4.
    uint16_t record_offset() const { return uint16_t(4 + payload_.size()); }
    // The first flush is the SST record and every later one is a CONTINUE.
    void next_record() {
        out_ += record(first_ ? kSst : kContinue, payload_);
        first_ = false;
        payload_.clear();
    }
    std::string finish() {
        next_record();
        return std::move(out_);
    }

private:
    uint32_t stream_offset_;
    std::string out_, payload_;
    bool first_ = true;
};

}  // namespace

uint32_t SharedStrings::add(const std::string& text) {
    ++references_;
    auto [it, added] = index_.try_emplace(text, uint32_t(strings_.size()));
    if (added) strings_.push_back(xlsx::writer::utf8_to_utf16(text));
    return it->second;
}

std::string SharedStrings::records(uint32_t stream_offset) const {
    const size_t n = strings_.size();
    // dsst is 8, or large enough to keep the entries near 128: 1000 strings give (1000+127)/128 =
    // 8, and 2000 give 16.
    const size_t bucket = std::max<size_t>(8, (n + 127) / 128);
    std::string ext;
    add16(ext, uint32_t(bucket));

    TableWriter w(stream_offset);
    add32(w.payload(), references_);
    add32(w.payload(), uint32_t(n));
    for (size_t i = 0; i < n; ++i) {
        const std::u16string& s = strings_[i];
        bool one = fits_one_byte(s);
        size_t width = one ? 1 : 2;
        // The count, the flags byte and the first character stay together.
        if (w.room() < 3 + (s.empty() ? 0 : width)) w.next_record();
        // Strings 0, 8, 16 and so on (with dsst 8) each get an entry: the stream position of the
        // string's header, its offset in the record, and a zero 16-bit field.
        if (i % bucket == 0) {
            add32(ext, w.position());
            add16(ext, w.record_offset());
            add16(ext, 0);
        }
        add16(w.payload(), uint32_t(s.size()));
        w.payload().push_back(one ? 0 : 1);
        size_t done = 0;
        while (done < s.size()) {
            // With 2-byte characters and 7 bytes of room, 3 characters fit. A fit of 0 means the
            // record is full, so a new CONTINUE starts with its own flags byte.
            size_t fit = std::min(s.size() - done, w.room() / width);
            if (fit == 0) {
                w.next_record();
                w.payload().push_back(one ? 0 : 1);
                continue;
            }
            for (size_t k = done; k < done + fit; ++k) {
                if (one) {
                    w.payload().push_back(static_cast<char>(s[k]));
                } else {
                    add16(w.payload(), s[k]);
                }
            }
            done += fit;
        }
    }
    // EXTSST follows the last SST or CONTINUE record.
    return w.finish() + record(kExtSst, ext);
}

}  // namespace tabulon::xls::biff8
