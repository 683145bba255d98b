/*
 * Turns a table name into a worksheet name Excel accepts, and compares two sheet names without
 * case. Names are decoded to code points, filtered, trimmed of edge apostrophes and cut by UTF-16
 * units; the comparison folds each code point before matching.
 */
#include "formats/xlsx/export_sheet_name.h"

#include "formats/xlsx/utf8_writer.h"

namespace tabulon::xlsx::writer {

namespace {

constexpr int kMaxUnits = 31;

bool forbidden(char32_t c) {
    return c == ':' || c == '\\' || c == '/' || c == '?' || c == '*' || c == '[' || c == ']' ||
           c < 0x20;
}

// Lower case of the capitals of Latin-1, Latin Extended-A, Greek and Cyrillic.
char32_t fold(char32_t c) {
    // 0xD7 is excluded because it sits among the Latin-1 capitals but has no lower case; adding 32
    // maps 'A' (0x41) to 'a' (0x61).
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149) {
        bool odd_capitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // In Latin Extended-A the capital usually sits at the even code point with its lower case
        // one above; the two runs in odd_capitals are the other way round. So 0x100 folds to
        // 0x101, and 0x139 folds to 0x13A.
        if (odd_capitals ? (c % 2 == 1) : (c % 2 == 0)) return c + 1;
        return c;
    }
    if ((c >= 0x391 && c <= 0x3A9) || (c >= 0x410 && c <= 0x42F)) return c + 32;
    // These capitals lie 80 above their lower case forms, so 0x401 folds to 0x451.
    if (c >= 0x400 && c <= 0x40F) return c + 80;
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
        // A code point at or above U+10000 takes a surrogate pair. At 30 units such a character
        // needs 32 > 31, so the name ends at 30 units.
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
    // Folding maps one code point to one code point, so names of different lengths can never
    // match.
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (fold(x[i]) != fold(y[i])) return false;
    return true;
}

}  // namespace tabulon::xlsx::writer
