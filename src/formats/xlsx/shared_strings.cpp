/*
 * Reads a shared string table: parse_part drives SharedStringsHandler, which gathers the text of
 * each si through StringItemText, so only t content outside phonetic runs is kept. Each finished
 * item has its _xHHHH_ escapes decoded and is appended to out in document order. The sst element's
 * uniqueCount only reserves room, up to a cap. A running byte total fails the parse once the table
 * passes 1 GiB.
 */
#include "formats/xlsx/shared_strings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "formats/utf8.h"

namespace tabulon::xlsx {
namespace {

// Counted as each item's decoded bytes plus one std::string per item, so many empty items still
// add up.
constexpr size_t kMaxSharedStringBytes = size_t(1) << 30;
// The most items room is made for ahead from the table's declared count; a count beyond it
// (or a false one) only costs the vector's usual growth.
constexpr size_t kMaxReservedItems = size_t(1) << 20;

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of an escape _xHHHH_ at pos, or -1.
int escape_at(const std::string& text, size_t pos) {
    // An escape is exactly seven characters with a lowercase x, e.g. "_x0041_" gives 0x41;
    // anything shorter or malformed is left as plain text.
    if (pos + 7 > text.size() || text[pos] != '_' || text[pos + 1] != 'x' || text[pos + 6] != '_')
        return -1;
    int unit = 0;
    for (size_t i = pos + 2; i < pos + 6; ++i) {
        const int digit = hex_value(text[i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

class SharedStringsHandler : public XmlHandler {
public:
    explicit SharedStringsHandler(std::vector<std::string>& out) : out_(out) {}

    void start(std::string_view name, const char** attributes) override {
        if (name == "sst") {
            // The handler appends items as each si closes, so only that item, not the declared
            // count, decides what out holds.
            reserve(attribute(attributes, "uniqueCount"));
        } else if (name == "si") {
            in_item_ = true;
            item_.clear();
            text_ = StringItemText();
        } else if (in_item_) {
            text_.start(name);
        }
    }
    void end(std::string_view name) override {
        if (name == "si" && in_item_) {
            in_item_ = false;
            decode_escapes(item_);
            total_ += item_.size() + sizeof(std::string);  // an empty item costs memory too
            if (total_ > kMaxSharedStringBytes) {
                fail(Status::limit_exceeded("its shared strings exceed 1 GiB"));
                return;
            }
            out_.push_back(std::move(item_));
            item_.clear();
        } else if (in_item_) {
            text_.end(name);
        }
    }
    void text(std::string_view chars) override {
        if (in_item_ && text_.collecting()) item_.append(chars);
    }

private:
    void reserve(const char* declared) {
        if (!declared) return;
        size_t count = 0;
        const char* end = declared + std::strlen(declared);
        // Anything but digits up to the end of the attribute skips the reserve.
        if (std::from_chars(declared, end, count).ptr != end) return;
        out_.reserve(std::min(count, kMaxReservedItems));
    }

    std::vector<std::string>& out_;
    bool in_item_ = false;
    StringItemText text_;
    std::string item_;
    size_t total_ = 0;
};

}  // namespace

void StringItemText::start(std::string_view name) {
    // A depth rather than a flag, so text stays excluded until every nested rPh has closed.
    if (name == "rPh") ++phonetic_depth_;
    else if (name == "t") in_text_ = true;
}

void StringItemText::end(std::string_view name) {
    if (name == "rPh") --phonetic_depth_;
    else if (name == "t") in_text_ = false;
}

void decode_escapes(std::string& text) {
    // Without "_x" there is no escape, so the text is left as it is.
    if (text.find("_x") == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        int unit = escape_at(text, i);
        if (unit < 0) {
            out += text[i++];
            continue;
        }
        i += 7;
        uint32_t code = uint32_t(unit);
        // A high surrogate followed by a low one makes one code point: "_xD83D__xDE00_" gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and both escapes are consumed.
        if (unit >= 0xD800 && unit < 0xDC00) {
            const int low = escape_at(text, i);
            if (low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((uint32_t(unit) - 0xD800) << 10) + (uint32_t(low) - 0xDC00);
                i += 7;
            } else {
                // Only the lone high escape is consumed; the escape after it, if any, is read on
                // its own.
                code = 0xFFFD;
            }
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            code = 0xFFFD;
        }
        append_utf8(out, code);
    }
    text = std::move(out);
}

Status read_shared_strings(const ZipPackage& package, const std::string& part,
                           std::vector<std::string>& out) {
    out.clear();
    SharedStringsHandler handler(out);
    return parse_part(package, part, handler);
}

}  // namespace tabulon::xlsx
