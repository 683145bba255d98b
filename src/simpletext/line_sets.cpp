#include "simpletext/line_sets.h"

#include <cstdint>

#include "simpletext/line_counter.h"
#include "simpletext/lines.h"

namespace tabulon::simpletext {
namespace {

// UTF-8 of the ideographic space U+3000. Its lead byte 0xE3 never occurs inside another
// character's encoding, so a byte match is a character match.
constexpr std::string_view ideographic_space = "\xE3\x80\x80";

std::string remove_spaces(std::string_view text) {
  std::string out;
  out.resize(text.size());
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') continue;
    if (c == ideographic_space[0] && text.compare(i, 3, ideographic_space) == 0) {
      i += 2;
      continue;
    }
    out[n++] = c;
  }
  out.resize(n);
  return out;
}

// The distinct non-empty lines of text with their counts.
LineCounter count_non_empty_lines(std::string_view text) {
  LineCounter counter(line_count_bound(text));
  for_each_line(text, [&](std::string_view line) {
    if (!line.empty()) counter.add(line);
  });
  return counter;
}

// Appends the non-empty lines of x that do not occur in other, in order.
void append_lines_missing_from(std::string& out, std::string_view x, std::string_view other) {
  const LineCounter in_other = count_non_empty_lines(other);
  for_each_line(x, [&](std::string_view line) {
    if (!line.empty() && !in_other.contains(line)) append_line(out, line);
  });
}

BoxTexts prepared(std::string_view a, std::string_view b) {
  return BoxTexts{prepare_box(a), prepare_box(b), std::string()};
}

}  // namespace

std::string prepare_box(std::string_view text) {
  std::string out = remove_spaces(text);
  if (!out.ends_with(crlf)) out.append(crlf);
  return out;
}

BoxTexts common_lines(std::string_view a, std::string_view b) {
  BoxTexts boxes = prepared(a, b);
  const LineCounter in_b = count_non_empty_lines(boxes.b);
  boxes.result.reserve(boxes.a.size());
  for_each_line(boxes.a, [&](std::string_view line) {
    if (line.empty()) return;
    for (std::uint64_t n = in_b.count(line); n > 0; --n) append_line(boxes.result, line);
  });
  return boxes;
}

BoxTexts a_without_b(std::string_view a, std::string_view b) {
  BoxTexts boxes = prepared(a, b);
  boxes.result.reserve(boxes.a.size());
  append_lines_missing_from(boxes.result, boxes.a, boxes.b);
  return boxes;
}

BoxTexts b_without_a(std::string_view a, std::string_view b) {
  BoxTexts boxes = prepared(a, b);
  boxes.result.reserve(boxes.b.size());
  append_lines_missing_from(boxes.result, boxes.b, boxes.a);
  return boxes;
}

BoxTexts merge_lines(std::string_view a, std::string_view b) {
  BoxTexts boxes = prepared(a, b);
  boxes.result.reserve(boxes.a.size() + boxes.b.size());
  append_lines_missing_from(boxes.result, boxes.b, boxes.a);
  boxes.result.append(boxes.a);
  return boxes;
}

std::string remove_repeated_lines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + crlf.size());
  LineCounter seen(line_count_bound(text));
  for_each_line(text, [&](std::string_view line) {
    if (seen.add(line)) append_line(out, line);
  });
  return out;
}

BoxTexts clear_a_and_b(BoxTexts boxes) {
  boxes.a.clear();
  boxes.b.clear();
  return boxes;
}

}  // namespace tabulon::simpletext
