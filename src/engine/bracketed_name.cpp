/*
 * Copies the text and writes each ']' twice; every other character passes through unchanged, and
 * empty text stays empty.
 */
#include "engine/bracketed_name.h"

namespace tabulon::engine {

std::string inside_brackets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == ']') out += ']';
    }
    return out;
}

std::string bracketed(std::string_view name) { return "[" + inside_brackets(name) + "]"; }

}  // namespace tabulon::engine
