#pragma once
// The small XML parts of a package that the writer edits in place (workbook, relationships,
// content types, styles, extended properties) are scanned once with expat for their elements and
// where each tag lies, then changed by splicing text at those byte offsets. Everything outside the
// splices stays byte for byte as the package had it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/status.h"

namespace tabulon::xlsx::writer {

struct XmlElement {
    std::string prefix;  // namespace prefix as written ("" or "x")
    std::string local;   // name after the prefix
    std::vector<std::pair<std::string, std::string>> attributes;  // as written, unescaped
    size_t start = 0;         // offset of the start tag (the whole tag for <a/>)
    size_t start_length = 0;
    size_t end = 0;           // offset of the end tag; for <a/> the offset just past it
    size_t end_length = 0;    // 0 for <a/>
    int parent = -1;          // index in the scan, -1 for the root
    std::string text;         // character data directly inside

    bool empty_tag() const { return end_length == 0; }
    const std::string* attribute(std::string_view name) const;
    // "prefix:name" for a new element of the same namespace.
    std::string qualified(std::string_view name) const;
};

// All elements of the document in document order. Not well formed, or UTF-16: an error naming
// `what` (the part and the package).
Status scan_xml(std::string_view xml, std::vector<XmlElement>& out, const std::string& what);

// Index of the first element with this local name (and parent, when given), or -1.
int find_element(const std::vector<XmlElement>& e, std::string_view local, int parent = -2);
std::vector<int> children(const std::vector<XmlElement>& e, int parent, std::string_view local);

struct Splice {
    size_t at = 0;
    size_t erase = 0;
    std::string insert;
};

// Applies non-overlapping splices (any order; equal offsets keep their given order).
std::string apply_splices(std::string_view text, std::vector<Splice> splices);

// The start tag `tag` with attribute `name` set to `value` (added before the closing > when
// missing).
std::string set_tag_attribute(std::string_view tag, std::string_view name, std::string_view value);

}  // namespace tabulon::xlsx::writer
