/*
 * Holds schema.ini as a preamble plus a list of sections. load_schema_ini reads the whole file,
 * decodes it to UTF-8 and passes it to parse_ini, which puts each line under the last header that
 * section_header recognised. ini_value then looks up keys in one section. to_text writes the
 * structure back, but it keeps neither the byte order mark nor the original line ends.
 */
#include "formats/text/ini_file.h"

#include <filesystem>

#include "formats/ascii_text.h"
#include "formats/byte_source.h"
#include "formats/encoding.h"

namespace tabulon {
IniSection* IniFile::find(std::string_view name) {
    // Names compare exactly, and when two sections share a name the first one is returned.
    for (auto& s : sections)
        if (s.name == name) return &s;
    return nullptr;
}

const IniSection* IniFile::find(std::string_view name) const {
    // The non-const overload only reads, so the const one reuses it.
    return const_cast<IniFile*>(this)->find(name);
}

std::string IniFile::to_text() const {
    std::string out;
    for (const auto& l : preamble) out += l + "\r\n";
    for (const auto& s : sections) {
        out += "[" + s.name + "]\r\n";
        for (const auto& l : s.lines) out += l + "\r\n";
    }
    return out;
}

IniFile parse_ini(std::string_view text) {
    IniFile ini;
    // The byte order mark is dropped here; it plays no part in the sections.
    text.remove_prefix(utf8_bom_length(text));
    std::vector<std::string>* target = &ini.preamble;
    while (!text.empty()) {
        size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        if (end == std::string_view::npos) text = {};
        else {
            // A CR LF pair counts as one line break, and a lone CR or LF as one each.
            text.remove_prefix(end + (text[end] == '\r' && end + 1 < text.size() &&
                                              text[end + 1] == '\n' ? 2 : 1));
        }
        if (const auto name = section_header(line)) {
            ini.sections.push_back({std::string(*name), {}});
            target = &ini.sections.back().lines;
            continue;
        }
        target->emplace_back(line);
    }
    return ini;
}

std::optional<std::string_view> section_header(std::string_view line) {
    const std::string_view t = trim_blanks(line);
    // Using the last ']' keeps brackets inside file names: "[a]b.csv]" gives "a]b.csv". Text after
    // that ']' is ignored, and "[]" gives an empty name.
    const size_t close = t.rfind(']');
    if (t.size() < 2 || t.front() != '[' || close == std::string_view::npos) return std::nullopt;
    return t.substr(1, close - 1);
}

std::optional<std::string> ini_value(const IniSection& section, std::string_view key) {
    for (const auto& line : section.lines) {
        size_t eq = line.find('=');
        // Lines without '=' are skipped. The split is at the first '=', so a value may hold '=',
        // and the first line whose key matches wins.
        if (eq == std::string::npos) continue;
        if (iequals(trim_blanks(std::string_view(line).substr(0, eq)), key))
            return std::string(trim_blanks(std::string_view(line).substr(eq + 1)));
    }
    return std::nullopt;
}

std::string join_folder(const std::string& folder, const std::string& name) {
    std::string f = folder;
    while (f.size() > 1 && (f.back() == '/' || f.back() == '\\')) f.pop_back();
    if (f.empty()) return name;
    if (f == "/") return "/" + name;
    return f + "/" + name;
}

Status load_schema_ini(const std::string& folder, IniFile& out) {
    std::unique_ptr<ByteSource> src;
    TABULON_RETURN_IF_ERROR(open_file_source(join_folder(folder, "schema.ini"), src));
    std::string bytes, text;
    // The whole file is read at once, with a limit of 16 MiB passed to read_all.
    TABULON_RETURN_IF_ERROR(read_all(*src, bytes, 16u << 20));
    // schema.ini is written in the ANSI code page (GB18030). Guessing by the bytes would take a
    // name such as "源.csv" (D4 B4, also valid UTF-8) for another character and miss its
    // section; only a byte-order mark makes it UTF-8.
    const char* encoding = utf8_bom_length(bytes) ? kUtf8 : kWriteEncoding;
    Status s = decode_to_utf8(bytes, encoding, text);
    // A decoding failure is reported as corrupt and keeps the decoder's byte offset.
    if (!s) return Status::corrupt("schema.ini: " + s.message(), s.offset());
    // When the BOM is present, the decoded UTF-8 text still starts with its three bytes, which are
    // removed here.
    if (utf8_bom_length(text)) text.erase(0, 3);
    out = parse_ini(text);
    return Status::ok();
}

}  // namespace tabulon
