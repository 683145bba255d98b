#pragma once
// Making two values that a person reads as the same text also the same bytes: blanks at both
// ends dropped, and full-width ASCII forms (U+FF01..U+FF5E, the ideographic space U+3000) put
// back to their ASCII counterparts. Chinese input methods type either form, so lists kept by
// different people differ in nothing else.

#include <string>
#include <string_view>

namespace tabulon {

struct TextCleanup {
    bool trim = false;   // drop blanks (space, tab, CR, LF, U+3000) at both ends
    bool width = false;  // U+FF01..U+FF5E -> '!'..'~', U+3000 -> ' '
    bool any() const { return trim || width; }
};

// The cleaned text appended to out; text unchanged when no option is set.
void append_clean_text(std::string_view text, TextCleanup cleanup, std::string& out);
std::string clean_text(std::string_view text, TextCleanup cleanup);

}  // namespace tabulon
