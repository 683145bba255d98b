#pragma once
// Text and numbers as they go into SpreadsheetML parts: escaped for XML, with the characters XML
// 1.0 cannot carry removed (control characters other than tab, line feed and carriage return),
// malformed UTF-8 replaced by U+FFFD, and literal "_xHHHH_" runs protected from Excel's own
// unescaping (docs/formats/xlsx.md §6).

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulon::xlsx::writer {

// Element content: & < > escaped, carriage returns as &#13; so readers do not fold them away.
void append_xml_text(std::string& out, std::string_view text);
// Attribute value (double-quoted): also " and whitespace characters escaped.
void append_xml_attribute(std::string& out, std::string_view text);
std::string xml_attribute(std::string_view text);
// True when the text starts or ends with whitespace (needs xml:space="preserve").
bool needs_space_preserve(std::string_view text);

// Shortest text that reads back as the same double; integers as integers.
void append_number(std::string& out, double value);
void append_integer(std::string& out, int64_t value);

// Column letters of a zero-based column index: 0 → "A", 26 → "AA", 16383 → "XFD".
std::string column_letters(int index);

}  // namespace tabulon::xlsx::writer
