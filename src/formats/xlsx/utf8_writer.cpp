#include "formats/xlsx/utf8_writer.h"

namespace tabulon::xlsx::writer {

std::string_view cut_to_utf16_units(std::string_view s, size_t units) {
    if (s.size() <= units) return s;  // every unit takes at least one byte
    size_t used = 0, i = 0;
    while (i < s.size()) {
        size_t at = i;
        char32_t c = next_code_point(s, i);
        used += c >= 0x10000 ? 2 : 1;
        if (used > units) return s.substr(0, at);
    }
    return s;
}

}  // namespace tabulon::xlsx::writer
