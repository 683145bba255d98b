/*
 * Counts every LF byte plus one; lone LFs only raise the bound.
 */
#include "simpletext/lines.h"

#include <algorithm>

namespace tabulon::simpletext {

std::size_t line_count_bound(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

}  // namespace tabulon::simpletext
