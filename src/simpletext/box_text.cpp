/*
 * Converts text between a Qt edit box's form, where line ends are block breaks and lone LF and CR
 * are visible marks, and a Windows edit box's form with CR LF line ends. Each direction copies
 * runs of ordinary bytes with one append and stops only at bytes that may start something to
 * convert.
 */
#include "simpletext/box_text.h"

namespace tabulon::simpletext {
namespace {

constexpr std::string_view paragraph_separator = "\xE2\x80\xA9";  // U+2029, Qt's block break
constexpr std::string_view line_separator = "\xE2\x80\xA8";       // U+2028, Shift+Enter
constexpr std::string_view lf_mark = "\xE2\x90\x8A";              // U+240A ␊
constexpr std::string_view cr_mark = "\xE2\x90\x8D";              // U+240D ␍

bool at(std::string_view text, std::size_t i, std::string_view what) {
  // compare clamps the length at the end of the text, so a sequence cut off there never matches.
  return text.compare(i, what.size(), what) == 0;
}

}  // namespace

// Appends text[i, j) where j is the next byte that may need converting, and returns j.
template <typename Special>
std::size_t copy_plain(std::string& out, std::string_view text, std::size_t i, Special special) {
  std::size_t j = i;
  while (j < text.size() && !special(text[j])) ++j;
  out.append(text, i, j - i);
  return j;
}

std::string to_windows_box_text(std::string_view qt_box_text) {
  const std::string_view text = qt_box_text;
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  // '\xE2' opens each of the four three-byte sequences above. Any other sequence starting with it
  // falls to the last branch, which copies that byte, and the rest follows as plain bytes.
  const auto special = [](char c) { return c == '\r' || c == '\n' || c == '\xE2'; };
  for (std::size_t i = copy_plain(out, text, 0, special); i < text.size(); i = copy_plain(out, text, i, special)) {
    if (text[i] == '\r') {
      // Example: "a\r\nb" and "a\rb" both give "a\r\nb".
      i += at(text, i, "\r\n") ? 2 : 1;
      out.append("\r\n");
    } else if (text[i] == '\n') {
      ++i;
      out.append("\r\n");
    } else if (at(text, i, paragraph_separator) || at(text, i, line_separator)) {
      i += 3;
      out.append("\r\n");
    } else if (at(text, i, lf_mark)) {
      i += 3;
      out.push_back('\n');
    } else if (at(text, i, cr_mark)) {
      i += 3;
      out.push_back('\r');
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

std::string from_windows_box_text(std::string_view windows_text) {
  const std::string_view text = windows_text;
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  const auto special = [](char c) { return c == '\r' || c == '\n'; };
  for (std::size_t i = copy_plain(out, text, 0, special); i < text.size(); i = copy_plain(out, text, i, special)) {
    if (at(text, i, "\r\n")) {
      i += 2;
      out.push_back('\n');
    } else {
      // Example: "a\nb" becomes a, lf_mark, b, growing by two bytes; this growth is what the
      // reserve above allows for.
      out.append(text[i] == '\r' ? cr_mark : lf_mark);
      ++i;
    }
  }
  return out;
}

}  // namespace tabulon::simpletext
