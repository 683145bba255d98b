// Lines of a box's text. A text is cut into lines at every CR LF: a CR LF at the very end ends the
// last line and starts no further one, two CR LF in a row hold an empty line between them, and an
// empty text has no lines at all. A lone CR or lone LF is an ordinary character inside its line.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace tabulon::simpletext {

inline constexpr std::string_view crlf = "\r\n";

// Calls f(line) for every line of text, first to last. The views point into text.
template <typename F>
void for_each_line(std::string_view text, F&& f) {
  const char* start = text.data();
  const char* const end = start + text.size();
  const char* p = start;
  while (p < end) {
    const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
    if (cr == nullptr) break;
    if (cr + 1 < end && cr[1] == '\n') {
      f(std::string_view(start, static_cast<std::size_t>(cr - start)));
      start = cr + 2;
      p = start;
    } else {
      p = cr + 1;
    }
  }
  if (start < end) f(std::string_view(start, static_cast<std::size_t>(end - start)));
}

// An upper bound of the number of lines in text, cheap to take, for sizing tables.
std::size_t line_count_bound(std::string_view text);

inline void append_line(std::string& out, std::string_view line) {
  out.append(line);
  out.append(crlf);
}

}  // namespace tabulon::simpletext
