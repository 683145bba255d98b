#pragma once
// The content of an XML document as text, for tests that compare what a writer says rather than
// how it spells it: one line per element (indented by depth) with its local name and attributes
// in name order, then a line for each run of text. Attribute order and quoting, blanks inside
// tags, the declaration and namespace prefixes do not show.

#include <string>

namespace tabulon::testing {

// The outline, or "error: ..." when the document does not parse.
std::string xml_outline(const std::string& xml);

}  // namespace tabulon::testing
