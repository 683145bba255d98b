// Line ends between a Qt edit box and the routines.
#include "simpletext/box_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tabulon::simpletext {
namespace {

const std::string block_break = "\xE2\x80\xA9";  // U+2029
const std::string lf_mark = "\xE2\x90\x8A";      // ␊
const std::string cr_mark = "\xE2\x90\x8D";      // ␍

// What QPlainTextEdit makes of text given to setPlainText() or insertPlainText(), read back
// with toRawText(): every CR LF, lone CR, lone LF and U+2029 is a block break, shown as U+2029.
std::string qt_box_raw_text(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += block_break;
      ++i;
    } else if (text[i] == '\r' || text[i] == '\n') {
      out += block_break;
    } else {
      out += text[i];
    }
  }
  return out;
}

TEST(BoxText, ReadingABoxGivesWindowsLineEnds) {
  const struct {
    std::string qt_raw, windows;
  } cases[] = {
      {"", ""},
      {"a" + block_break + "b", "a\r\nb"},
      {"a" + block_break + "b" + block_break, "a\r\nb\r\n"},
      {"a\xE2\x80\xA8" "b", "a\r\nb"},                       // Shift+Enter
      {"p" + lf_mark + "q" + cr_mark + "r", "p\nq\rr"},     // pasted lone LF and CR
      {"a\nb\r\nc\rd", "a\r\nb\r\nc\r\nd"},                 // toPlainText()-style text
      {"王\xC2\xA0伟\xE2\x80\xA6", "王\xC2\xA0伟\xE2\x80\xA6"},  // other characters untouched
  };
  for (const auto& c : cases) EXPECT_EQ(to_windows_box_text(c.qt_raw), c.windows) << c.qt_raw;
}

TEST(BoxText, WritingABoxShowsLoneLineEndsAsMarks) {
  EXPECT_EQ(from_windows_box_text("a\r\nb\nc\rd\r\n"), "a\nb" + lf_mark + "c" + cr_mark + "d\n");
  EXPECT_EQ(from_windows_box_text("x\r"), "x" + cr_mark);
  EXPECT_EQ(from_windows_box_text(""), "");
}

TEST(BoxText, PasteOrWriteThenReadGivesTheSameText) {
  static const char* const pieces[] = {"a", "王", " ", "\t", "\r", "\n", "\r\n", "\r\n", "\xC2\xA0"};
  std::mt19937 rng(5);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  for (int round = 0; round < 2000; ++round) {
    std::string windows;
    for (int i = std::uniform_int_distribution<int>(0, 20)(rng); i > 0; --i) windows += pieces[pick(rng)];
    EXPECT_EQ(to_windows_box_text(qt_box_raw_text(from_windows_box_text(windows))), windows);
  }
}

}  // namespace
}  // namespace tabulon::simpletext
