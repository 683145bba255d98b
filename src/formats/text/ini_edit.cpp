/*
 * Edits schema.ini so that any line not being rewritten keeps its exact bytes. parse splits the
 * file into lines, each with its raw bytes, its own line end, a decoded UTF-8 copy and the section
 * name if it is a header. find gives a section's line range, says compares that range with wanted
 * lines, and put encodes a new section into the file's encoding, then splices it in or appends it.
 * bytes puts the file back together from the kept byte order mark and each line's bytes plus end.
 * parse resets all earlier state, so it runs before the others.
 */
#include "formats/text/ini_edit.h"

#include "formats/ascii_text.h"
#include "formats/encoding.h"

namespace tabulon {
namespace {

bool blank(std::string_view text) { return trim_blanks(text).empty(); }

// The lines of bytes with each one's own line end.
std::vector<std::pair<std::string_view, std::string_view>> split_lines(std::string_view bytes) {
    std::vector<std::pair<std::string_view, std::string_view>> lines;
    while (!bytes.empty()) {
        const size_t end = bytes.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            // A last line with no line break gets an empty end, so bytes() adds none to it.
            lines.emplace_back(bytes, std::string_view());
            break;
        }
        // A CR directly followed by LF is one two-byte end; a lone CR or LF is one byte.
        // "a\r\nb\n" gives ("a", "\r\n") and ("b", "\n").
        const size_t width = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1;
        lines.emplace_back(bytes.substr(0, end), bytes.substr(end, width));
        bytes.remove_prefix(end + width);
    }
    return lines;
}

}  // namespace

Status IniEdit::parse(std::string_view bytes) {
    *this = IniEdit();
    // The byte order mark is kept to be written back, and it alone picks the encoding: UTF-8 with
    // it, kWriteEncoding without it.
    const size_t bom = utf8_bom_length(bytes);
    bom_.assign(bytes.substr(0, bom));
    utf8_ = bom > 0;
    bytes.remove_prefix(bom);
    bool end_seen = false;
    for (const auto& [content, end] : split_lines(bytes)) {
        Line line{std::string(content), std::string(end), std::nullopt, {}};
        const Status s = decode_to_utf8(content, utf8_ ? kUtf8 : kWriteEncoding, line.text);
        // The line number is the count of lines kept so far plus one, so it is 1-based.
        if (!s) return Status::corrupt("schema.ini: line " + std::to_string(lines_.size() + 1) +
                                       " is not in the file's encoding");
        if (const auto name = section_header(line.text)) line.header = std::string(*name);
        // The first line end seen becomes the end of every line that put adds. A file with no line
        // break keeps the default CR LF.
        if (!end_seen && !end.empty()) {
            line_end_ = std::string(end);
            end_seen = true;
        }
        lines_.push_back(std::move(line));
    }
    return Status::ok();
}

std::optional<std::pair<size_t, size_t>> IniEdit::find(std::string_view name) const {
    for (size_t first = 0; first < lines_.size(); ++first) {
        // A line that is not a header has no value in header and never equals a name. Only the
        // first header of that name is used.
        if (lines_[first].header != name) continue;
        // The range runs to the next header or the file's end, then trailing blank lines are
        // dropped so they stay as a separator. With the header at 2, content at 3 and 4, a blank
        // at 5 and the next header at 6, the result is (2, 5).
        size_t next = first + 1;
        while (next < lines_.size() && !lines_[next].header) ++next;
        while (next > first + 1 && blank(lines_[next - 1].text)) --next;
        return std::make_pair(first, next);
    }
    return std::nullopt;
}

bool IniEdit::says(const IniSection& section) const {
    const auto range = find(section.name);
    if (!range) return false;
    std::vector<std::string_view> held;
    // Both sides skip blank lines and trim blanks, so indentation and blank spacing do not matter,
    // but the order and count of the other lines must match.
    for (size_t i = range->first + 1; i < range->second; ++i)
        if (!blank(lines_[i].text)) held.push_back(trim_blanks(lines_[i].text));
    std::vector<std::string_view> wanted;
    for (const std::string& line : section.lines)
        if (!blank(line)) wanted.push_back(trim_blanks(line));
    return held == wanted;
}

Status IniEdit::encode(const std::string& text, Line& out) const {
    out.text = text;
    out.end = line_end_;
    // A UTF-8 file stores the line unchanged once it is checked to be valid UTF-8.
    if (utf8_) {
        if (!is_utf8(text)) return Status::invalid_argument("schema.ini: a line is not valid UTF-8");
        out.bytes = text;
        return Status::ok();
    }
    Transcoder to_file;
    TABULON_RETURN_IF_ERROR(to_file.open(kUtf8, kWriteEncoding));
    out.bytes.clear();
    const Status s = to_file.convert_all(text, out.bytes);
    // Any character that kWriteEncoding lacks makes the conversion fail, and that failure is
    // reported as invalid_argument.
    return s ? s : Status::invalid_argument("schema.ini: a line cannot be written in GB18030");
}

Status IniEdit::put(const IniSection& section) {
    // Every line is encoded before lines_ is touched, so a line that cannot be encoded leaves the
    // file as it was.
    std::vector<Line> fresh(section.lines.size() + 1);
    TABULON_RETURN_IF_ERROR(encode("[" + section.name + "]", fresh[0]));
    // The header name is set so that a later find or says sees the new section.
    fresh[0].header = section.name;
    for (size_t i = 0; i < section.lines.size(); ++i)
        TABULON_RETURN_IF_ERROR(encode(section.lines[i], fresh[i + 1]));
    if (const auto range = find(section.name)) {
        lines_.erase(lines_.begin() + long(range->first), lines_.begin() + long(range->second));
        lines_.insert(lines_.begin() + long(range->first), fresh.begin(), fresh.end());
        return Status::ok();
    }
    // Without this, the appended header would follow the last line's bytes on the same line.
    if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = line_end_;
    lines_.insert(lines_.end(), fresh.begin(), fresh.end());
    return Status::ok();
}

std::string IniEdit::bytes() const {
    std::string out = bom_;
    for (const Line& line : lines_) out += line.bytes + line.end;
    return out;
}

}  // namespace tabulon
