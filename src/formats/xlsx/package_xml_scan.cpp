/*
 * Parses a whole part with expat into a flat vector of XmlElement in document order. Each element
 * records its name split at the first colon, its attributes and direct text, the byte offsets and
 * lengths of its start and end tags, and its parent's index. Callers locate elements with
 * find_element and children, build Splice edits at the recorded offsets, and apply_splices
 * rewrites the text without reserializing, so bytes outside the splices are unchanged.
 * set_tag_attribute edits a single start tag's text.
 */
#include "formats/xlsx/package_xml_scan.h"

#include <expat.h>

#include <algorithm>
#include <memory>

#include "formats/xlsx/xml_text_writer.h"

namespace tabulon::xlsx::writer {

namespace {

// open is the stack of indexes of elements whose end tag has not yet been seen. Its top is the
// parent of the next start tag and the receiver of character data.
struct ScanState {
    XML_Parser parser;
    std::vector<XmlElement>* out;
    std::vector<int> open;
};

void on_start(void* data, const XML_Char* name, const XML_Char** atts) {
    auto* s = static_cast<ScanState*>(data);
    XmlElement e;
    std::string_view q(name);
    size_t colon = q.find(':');
    if (colon != std::string_view::npos) {
        e.prefix = std::string(q.substr(0, colon));
        e.local = std::string(q.substr(colon + 1));
    } else {
        e.local = std::string(q);
    }
    for (int i = 0; atts[i]; i += 2) e.attributes.emplace_back(atts[i], atts[i + 1]);
    // The whole part goes to expat in one XML_Parse call, so these are offsets into `xml` itself.
    // For <a/> the reported span is the entire tag.
    e.start = static_cast<size_t>(XML_GetCurrentByteIndex(s->parser));
    e.start_length = static_cast<size_t>(XML_GetCurrentByteCount(s->parser));
    e.parent = s->open.empty() ? -1 : s->open.back();
    s->open.push_back(static_cast<int>(s->out->size()));
    s->out->push_back(std::move(e));
}

void on_end(void* data, const XML_Char*) {
    auto* s = static_cast<ScanState*>(data);
    XmlElement& e = (*s->out)[static_cast<size_t>(s->open.back())];
    s->open.pop_back();
    // Expat reports an empty-element tag's end with a byte count of 0, so end falls just past the
    // start tag. For example, <a/> at offset 10 with length 4 gives end 14 and empty_tag() true.
    e.end_length = static_cast<size_t>(XML_GetCurrentByteCount(s->parser));
    e.end = e.end_length ? static_cast<size_t>(XML_GetCurrentByteIndex(s->parser))
                         : e.start + e.start_length;
}

void on_text(void* data, const XML_Char* text, int length) {
    auto* s = static_cast<ScanState*>(data);
    // Expat may split text into several callbacks, hence append. Text goes only to the innermost
    // open element, so an ancestor never accumulates its descendants' text.
    if (!s->open.empty()) (*s->out)[static_cast<size_t>(s->open.back())].text.append(text, length);
}

}  // namespace

const std::string* XmlElement::attribute(std::string_view name) const {
    for (const auto& a : attributes)
        if (a.first == name) return &a.second;
    return nullptr;
}

std::string XmlElement::qualified(std::string_view name) const {
    return prefix.empty() ? std::string(name) : prefix + ":" + std::string(name);
}

Status scan_xml(std::string_view xml, std::vector<XmlElement>& out, const std::string& what) {
    out.clear();
    // Only a UTF-16 byte-order mark is rejected here. A UTF-8 BOM reaches expat, which accepts it.
    if (xml.size() >= 2 && ((xml[0] == '\xFF' && xml[1] == '\xFE') ||
                            (xml[0] == '\xFE' && xml[1] == '\xFF')))
        return Status::unsupported("a UTF-16 part cannot be edited: " + what);
    // The deleter frees the parser on every return path, including the error returns below.
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                         &XML_ParserFree);
    if (!parser) return Status::io_error("out of memory while reading " + what);
    ScanState state{parser.get(), &out, {}};
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), on_start, on_end);
    XML_SetCharacterDataHandler(parser.get(), on_text);
    if (XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), 1) != XML_STATUS_OK) {
        // The byte index where expat stopped is passed along with the message.
        return Status::corrupt(std::string("XML not well formed (") +
                                   XML_ErrorString(XML_GetErrorCode(parser.get())) + "): " + what,
                               XML_GetCurrentByteIndex(parser.get()));
    }
    if (out.empty()) return Status::corrupt("empty XML part: " + what);
    return Status::ok();
}

// parent -2, the default, matches any parent, while -1 matches only the root. The first match in
// document order wins.
int find_element(const std::vector<XmlElement>& e, std::string_view local, int parent) {
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i].local == local && (parent == -2 || e[i].parent == parent))
            return static_cast<int>(i);
    return -1;
}

std::vector<int> children(const std::vector<XmlElement>& e, int parent, std::string_view local) {
    std::vector<int> out;
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i].parent == parent && e[i].local == local) out.push_back(static_cast<int>(i));
    return out;
}

// Splices are copied and stably sorted by `at`, then text is copied up to each `at`, the insert is
// added, and `erase` bytes are skipped. For example, "abcdef" with {4,1,"X"} and {1,0,"Y"} becomes
// "a"+"Y"+"bcd"+"X"+"f", giving "aYbcdXf".
std::string apply_splices(std::string_view text, std::vector<Splice> splices) {
    std::stable_sort(splices.begin(), splices.end(),
                     [](const Splice& a, const Splice& b) { return a.at < b.at; });
    std::string out;
    size_t pos = 0;
    for (const Splice& s : splices) {
        out.append(text.substr(pos, s.at - pos));
        out += s.insert;
        pos = s.at + s.erase;
    }
    out.append(text.substr(pos));
    return out;
}

std::string set_tag_attribute(std::string_view tag, std::string_view name, std::string_view value) {
    std::string v = xml_attribute(value);
    // Find ` name=` (blanks allowed around =) outside quoted values.
    char quote = 0;
    // Quoted values are skipped, so a name that appears inside another attribute's value is never
    // taken for the attribute.
    for (size_t i = 0; i < tag.size(); ++i) {
        char c = tag[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        // Requiring whitespace before the name, plus the '=' check below, rejects partial matches:
        // searching for "r" in ` rId="x"` reaches 'I' instead of '=' and moves on.
        bool boundary = i > 0 && (tag[i - 1] == ' ' || tag[i - 1] == '\t' || tag[i - 1] == '\n' ||
                                  tag[i - 1] == '\r');
        if (!boundary || tag.substr(i, name.size()) != name) continue;
        size_t j = i + name.size();
        while (j < tag.size() && (tag[j] == ' ' || tag[j] == '\t' || tag[j] == '\n' || tag[j] == '\r'))
            ++j;
        if (j >= tag.size() || tag[j] != '=') continue;
        ++j;
        while (j < tag.size() && tag[j] != '"' && tag[j] != '\'') ++j;
        if (j >= tag.size()) break;
        size_t close = tag.find(tag[j], j + 1);
        if (close == std::string_view::npos) break;
        return std::string(tag.substr(0, j + 1)) + v + std::string(tag.substr(close));
    }
    // When the attribute is absent, it is inserted before "/>" or ">". For example, `<sheetView
    // workbookViewId="0">` with tabSelected "1" becomes `<sheetView workbookViewId="0"
    // tabSelected="1">`.
    size_t end = tag.size() >= 2 && tag[tag.size() - 2] == '/' ? tag.size() - 2 : tag.size() - 1;
    return std::string(tag.substr(0, end)) + " " + std::string(name) + "=\"" + v + "\"" +
           std::string(tag.substr(end));
}

}  // namespace tabulon::xlsx::writer
