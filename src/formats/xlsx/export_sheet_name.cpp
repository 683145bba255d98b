#include "formats/xlsx/export_sheet_name.h"

#include <cwctype>

#include "formats/xlsx/utf8_writer.h"

namespace tabulon::xlsx {

namespace {

constexpr int kMaxUnits = 31;

bool forbidden(char32_t c) {
    return c == ':' || c == '\\' || c == '/' || c == '?' || c == '*' || c == '[' || c == ']' ||
           c < 0x20;
}

char32_t fold(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c < 0x530) return static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
    return c;
}

}  // namespace

std::string export_sheet_name(std::string_view name) {
    std::u32string kept;
    for (char32_t c : decode_utf8(name))
        if (!forbidden(c)) kept.push_back(c);
    size_t first = 0, last = kept.size();
    while (first < last && kept[first] == '\'') ++first;
    while (last > first && kept[last - 1] == '\'') --last;
    std::string out;
    int units = 0;
    for (size_t i = first; i < last; ++i) {
        int need = kept[i] >= 0x10000 ? 2 : 1;
        if (units + need > kMaxUnits) break;
        units += need;
        append_utf8(out, kept[i]);
    }
    // Cutting can leave an apostrophe at the end again.
    while (!out.empty() && out.back() == '\'') out.pop_back();
    return out;
}

bool same_sheet_name(std::string_view a, std::string_view b) {
    std::u32string x = decode_utf8(a), y = decode_utf8(b);
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (fold(x[i]) != fold(y[i])) return false;
    return true;
}

}  // namespace tabulon::xlsx
