#pragma once
// The one way a name or path is put between brackets in a Jet statement. The lexer reads "]]"
// inside brackets as one "]", so doubling every "]" is all it takes for any text to read back
// as itself.

#include <string>
#include <string_view>

namespace tabulon::engine {

// text with each "]" doubled, for use between "[" and "]".
std::string inside_brackets(std::string_view text);

// "[" + inside_brackets(name) + "]": a]b -> [a]]b]
std::string bracketed(std::string_view name);

}  // namespace tabulon::engine
