#include "simpletext/line_sets.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "simpletext/line_counter.h"
#include "simpletext/lines.h"

namespace tabulon::simpletext {
namespace {

// UTF-8 of the ideographic space U+3000. Its lead byte 0xE3 never occurs inside another
// character's encoding, so a byte match is a character match.
constexpr std::string_view ideographic_space = "\xE3\x80\x80";

// Position of the first byte that may start a space: an ASCII space or the lead byte 0xE3.
std::size_t first_space_candidate(std::string_view text) {
  const void* space = std::memchr(text.data(), ' ', text.size());
  const void* lead = std::memchr(text.data(), ideographic_space[0], text.size());
  std::size_t first = text.size();
  if (space != nullptr) first = static_cast<const char*>(space) - text.data();
  if (lead != nullptr) first = std::min<std::size_t>(first, static_cast<const char*>(lead) - text.data());
  return first;
}

void remove_spaces(std::string& text) {
  const std::string_view view = text;
  std::size_t kept = first_space_candidate(view);
  for (std::size_t i = kept; i < view.size(); ++i) {
    const char c = view[i];
    if (c == ' ') continue;
    if (c == ideographic_space[0] && view.compare(i, ideographic_space.size(), ideographic_space) == 0) {
      i += ideographic_space.size() - 1;
      continue;
    }
    text[kept++] = c;
  }
  text.resize(kept);
}

// The distinct non-empty lines of text, with their counts when asked.
LineCounter non_empty_lines(std::string_view text, LineCounter::Counting counting) {
  LineCounter lines(line_count_bound(text), counting);
  for_each_hashed_line(text, lines, [&](std::string_view line, std::uint64_t hash) {
    if (!line.empty()) lines.add(line, hash);
  });
  return lines;
}

// Appends the non-empty lines of x that do not occur in other, in order.
void append_lines_missing_from(std::string& out, std::string_view x, std::string_view other) {
  const LineCounter in_other = non_empty_lines(other, LineCounter::Counting::off);
  for_each_hashed_line(x, in_other, [&](std::string_view line, std::uint64_t hash) {
    if (!line.empty() && !in_other.contains(line, hash)) append_line(out, line);
  });
}

BoxTexts prepared(std::string a, std::string b) {
  return BoxTexts{prepare_box(std::move(a)), prepare_box(std::move(b)), std::string()};
}

}  // namespace

std::string prepare_box(std::string text) {
  remove_spaces(text);
  if (!text.ends_with(crlf)) text.append(crlf);
  return text;
}

BoxTexts common_lines(std::string a, std::string b) {
  BoxTexts boxes = prepared(std::move(a), std::move(b));
  const LineCounter in_b = non_empty_lines(boxes.b, LineCounter::Counting::on);
  // First the number of copies of every line of A and the result's size, then the result: a
  // result too large to build is refused before any of it is built.
  std::vector<std::uint32_t> copies;
  copies.reserve(line_count_bound(boxes.a));
  std::uint64_t result_bytes = 0;
  for_each_hashed_line(boxes.a, in_b, [&](std::string_view line, std::uint64_t hash) {
    const std::uint32_t n = line.empty() ? 0 : in_b.count(line, hash);
    copies.push_back(n);
    result_bytes += std::uint64_t{n} * (line.size() + crlf.size());
  });
  if (result_bytes > max_result_bytes) {
    boxes.result_too_large = true;
    return boxes;
  }
  reserve_text(boxes.result, static_cast<std::size_t>(result_bytes));
  std::size_t index = 0;
  for_each_line(boxes.a, [&](std::string_view line) {
    for (std::uint32_t k = copies[index++]; k > 0; --k) append_line(boxes.result, line);
  });
  return boxes;
}

BoxTexts a_without_b(std::string a, std::string b) {
  BoxTexts boxes = prepared(std::move(a), std::move(b));
  reserve_text(boxes.result, boxes.a.size());
  append_lines_missing_from(boxes.result, boxes.a, boxes.b);
  return boxes;
}

BoxTexts b_without_a(std::string a, std::string b) {
  BoxTexts boxes = prepared(std::move(a), std::move(b));
  reserve_text(boxes.result, boxes.b.size());
  append_lines_missing_from(boxes.result, boxes.b, boxes.a);
  return boxes;
}

BoxTexts merge_lines(std::string a, std::string b) {
  BoxTexts boxes = prepared(std::move(a), std::move(b));
  reserve_text(boxes.result, boxes.a.size() + boxes.b.size());
  append_lines_missing_from(boxes.result, boxes.b, boxes.a);
  boxes.result.append(boxes.a);
  return boxes;
}

std::string remove_repeated_lines(std::string_view text) {
  std::string out;
  reserve_text(out, text.size() + crlf.size());
  LineCounter seen(line_count_bound(text));
  for_each_hashed_line(text, seen, [&](std::string_view line, std::uint64_t hash) {
    if (seen.add(line, hash)) append_line(out, line);
  });
  return out;
}

BoxTexts clear_a_and_b(BoxTexts boxes) {
  boxes.a.clear();
  boxes.b.clear();
  return boxes;
}

}  // namespace tabulon::simpletext
