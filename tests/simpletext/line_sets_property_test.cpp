// The hashed operations against a line-by-line transcription of the page's definitions, on
// random boxes. The transcription works on characters (code points), compares every line with
// every other, and owes nothing to the routines under test.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "simpletext/line_sets.h"

namespace tabulon::simpletext {
namespace {

// ---- UTF-8 <-> code points, for valid UTF-8 only (the generator makes nothing else) ----

std::u32string decode(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Reads the sequence length from the lead byte alone and never checks the continuation bytes,
    // so the input must be valid UTF-8. Example: E3 80 80 has a lead below 0xF0, so n is 3 and cp
    // starts as 0x3; two 6-bit shifts with zero bits give 0x3000, the ideographic space that
    // without_spaces drops.
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Writes only the one-, two- and three-byte forms; every piece random_box can produce decodes to a
// code point below 0x10000.
std::string encode(const std::u32string& s) {
  std::string out;
  for (char32_t cp : s) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      // Example: the no-break space U+00A0 gives 0xC0 | 0x2 = 0xC2, then 0x80 | 0x20 = 0xA0.
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// ---- the page, transcribed step by step ----

const std::u32string CRLF = U"\r\n";

// Splits only at CR LF, so a lone CR or LF stays inside its line. A final CR LF adds no empty line
// after it, and an empty text gives no lines. Example: U"x\r\n\r\ny" gives "x", "", "y".
std::vector<std::u32string> split(const std::u32string& text) {
  std::vector<std::u32string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(CRLF, start);
    if (end == std::u32string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The three boxes, held as code points: A, B and the result box.
struct Page {
  std::u32string a, b, result;
};

// Removes only the ASCII space and U+3000; tab and no-break space are kept.
std::u32string without_spaces(const std::u32string& text) {
  std::u32string out;
  for (char32_t c : text) {
    if (c != U' ' && c != U'\u3000') out.push_back(c);
  }
  return out;
}

// Spaces go before the CR LF check, so a box holding only blanks becomes one empty line and an
// empty box becomes a single CR LF. A and B stay prepared in the page, and every operation's
// expected A and B come from here.
void prepare(Page& page) {
  page.result.clear();
  page.a = without_spaces(page.a);
  page.b = without_spaces(page.b);
  if (!page.a.ends_with(CRLF)) page.a += CRLF;
  if (!page.b.ends_with(CRLF)) page.b += CRLF;
}

// Every non-empty line of A is compared with every non-empty line of B. A line that occurs m times
// in A and n times in B therefore appears m × n times, in the order of A.
void common(Page& page) {
  prepare(page);
  const auto lines_a = split(page.a);
  const auto lines_b = split(page.b);
  for (const auto& a : lines_a) {
    if (a.empty()) continue;
    for (const auto& b : lines_b) {
      if (b.empty()) continue;
      if (a == b) page.result += a + CRLF;
    }
  }
}

// Runs common first, which also prepares both boxes. It then keeps each non-empty line of the
// chosen box that matches no common line, repeats included. When x_is_a is true, the chosen box is
// A.
void one_sided(Page& page, bool x_is_a) {
  common(page);
  const auto lines_x = split(x_is_a ? page.a : page.b);
  const auto common_lines = split(page.result);
  // The common lines are already split off, so the result box can be reused for the one-sided
  // lines.
  page.result.clear();
  for (const auto& x : lines_x) {
    if (x.empty()) continue;
    bool found = false;
    for (const auto& c : common_lines) {
      if (c.empty()) continue;
      if (c == x) {
        found = true;
        break;
      }
    }
    if (!found) page.result += x + CRLF;
  }
}

// B's lines that are missing from A come first, followed by the whole prepared A with its empty
// lines. B's empty lines never reach the result.
void merge(Page& page) {
  one_sided(page, false);
  page.result += page.a;
}

// Keeps the first occurrence of each line, the empty line included, and ends every kept line with
// CR LF. Spaces stay, and an empty box stays empty because split gives it no lines.
void remove_repeats(std::u32string& box) {
  const std::u32string content = box;
  box.clear();
  std::vector<std::u32string> seen;
  for (const auto& line : split(content)) {
    bool known = false;
    for (const auto& s : seen) known = known || s == line;
    if (known) continue;
    seen.push_back(line);
    box += line + CRLF;
  }
}

// ---- random boxes ----

std::string random_box(std::mt19937& rng) {
  // CR LF is listed four times out of fifteen pieces, so line breaks are drawn more often than any
  // other piece.
  static const char* const pieces[] = {"a", "b", "ab", "A", "王", " ", "\xE3\x80\x80", "\t",
                                       "\xC2\xA0", "\r", "\n", "\r\n", "\r\n", "\r\n", "\r\n"};
  // Zero pieces is possible, so empty boxes are tested too.
  const int length = std::uniform_int_distribution<int>(0, 24)(rng);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::string text;
  for (int i = 0; i < length; ++i) text += pieces[pick(rng)];
  return text;
}

// Spells out CR and LF so the scoped trace shows the line ends.
std::string show(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

TEST(SetOperationsProperty, MatchLineByLineDefinitions) {
  // A fixed seed makes every run draw the same boxes.
  std::mt19937 rng(20261213);
  for (int round = 0; round < 3000; ++round) {
    const std::string a = random_box(rng);
    const std::string b = random_box(rng);
    SCOPED_TRACE("A=\"" + show(a) + "\" B=\"" + show(b) + "\"");
    const struct {
      const char* button;
      BoxTexts (*operation)(std::string, std::string);
      void (*reference)(Page&);
    } operations[] = {
        {"取AB共有数", common_lines, common},
        {"取A中不含B数", a_without_b, [](Page& p) { one_sided(p, true); }},
        {"取B中不含A数", b_without_a, [](Page& p) { one_sided(p, false); }},
        {"合并AB", merge_lines, merge},
    };
    for (const auto& op : operations) {
      // The result box starts with old text; prepare clears it, so the expected result never holds
      // it.
      Page page{decode(a), decode(b), U"old result\r\n"};
      op.reference(page);
      const BoxTexts boxes = op.operation(a, b);
      ASSERT_EQ(boxes.a, encode(page.a)) << op.button;
      ASSERT_EQ(boxes.b, encode(page.b)) << op.button;
      ASSERT_EQ(boxes.result, encode(page.result)) << op.button;
    }
  }
}

TEST(RepeatedLinesProperty, MatchLineByLineDefinition) {
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    // Two boxes joined give up to 48 pieces per box.
    const std::string text = random_box(rng) + random_box(rng);
    SCOPED_TRACE("box=\"" + show(text) + "\"");
    std::u32string box = decode(text);
    remove_repeats(box);
    ASSERT_EQ(remove_repeated_lines(text), encode(box));
  }
}

}  // namespace
}  // namespace tabulon::simpletext
