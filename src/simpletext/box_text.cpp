#include "simpletext/box_text.h"

namespace tabulon::simpletext {
namespace {

constexpr std::string_view paragraph_separator = "\xE2\x80\xA9";  // U+2029, Qt's block break
constexpr std::string_view line_separator = "\xE2\x80\xA8";       // U+2028, Shift+Enter
constexpr std::string_view lf_mark = "\xE2\x90\x8A";              // U+240A ␊
constexpr std::string_view cr_mark = "\xE2\x90\x8D";              // U+240D ␍

bool at(std::string_view text, std::size_t i, std::string_view what) {
  return text.compare(i, what.size(), what) == 0;
}

}  // namespace

std::string to_windows_box_text(std::string_view qt_box_text) {
  std::string out;
  out.reserve(qt_box_text.size() + qt_box_text.size() / 8);
  for (std::size_t i = 0; i < qt_box_text.size(); ++i) {
    const char c = qt_box_text[i];
    if (c == '\r') {
      if (i + 1 < qt_box_text.size() && qt_box_text[i + 1] == '\n') ++i;
      out.append("\r\n");
    } else if (c == '\n') {
      out.append("\r\n");
    } else if (c == '\xE2' && (at(qt_box_text, i, paragraph_separator) || at(qt_box_text, i, line_separator))) {
      out.append("\r\n");
      i += 2;
    } else if (c == '\xE2' && at(qt_box_text, i, lf_mark)) {
      out.push_back('\n');
      i += 2;
    } else if (c == '\xE2' && at(qt_box_text, i, cr_mark)) {
      out.push_back('\r');
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string from_windows_box_text(std::string_view windows_text) {
  std::string out;
  out.reserve(windows_text.size() + windows_text.size() / 8);
  for (std::size_t i = 0; i < windows_text.size(); ++i) {
    const char c = windows_text[i];
    if (c == '\r' && i + 1 < windows_text.size() && windows_text[i + 1] == '\n') {
      out.push_back('\n');
      ++i;
    } else if (c == '\r') {
      out.append(cr_mark);
    } else if (c == '\n') {
      out.append(lf_mark);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace tabulon::simpletext
