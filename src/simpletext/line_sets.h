// The operations of the "简单文本对比" page: each button's result as one plain function of the
// boxes' texts, so a click handler reads its boxes, calls one routine and writes the boxes back.
//
// Texts are UTF-8 and are the boxes' contents as a Windows multi-line edit box holds them: every
// line ends with CR LF, and a lone CR or lone LF is a character inside its line (see lines.h for
// the cutting into lines, box_text.h for getting such text out of a Qt edit box and back in).
// Two lines are equal when their bytes are identical: letter case and every character count.
//
// The set operations (common lines, one-sided lines, merge) first prepare both boxes: every space
// is removed (the ASCII space and the ideographic space U+3000; tabs, no-break spaces and all
// other characters stay) and CR LF is appended to a box whose text does not end with one. They
// return the prepared texts of boxes A and B, which the page writes back into those boxes, and
// the result box's new text. They take the boxes' texts by value and prepare them in place: a
// handler passes the texts it has just read with std::move (or as temporaries), and no copy of a
// large box is made. Empty lines of A and B take part in no comparison.
//
// A handler, with read_box / write_box the conversions of box_text.h:
//
//   std::string a = read_box(box_a), b = read_box(box_b);   // to_windows_box_text(toRawText())
//   BoxTexts boxes = common_lines(a, b);                     // copies; std::move(a) when not kept
//   if (boxes.a != a) write_box(box_a, boxes.a);             // setPlainText(from_windows_box_text())
//   if (boxes.b != b) write_box(box_b, boxes.b);
//   write_box(box_result, boxes.result);
//
// Skipping the write-back of a box the preparation left unchanged shows the same content and
// spares a large box's relayout.
//
// Results are found by hashing the lines of one box, not by comparing every line with every
// other, but they are exactly those of the line-by-line scans: same lines, same order, same
// repeats.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tabulon::simpletext {

// The three boxes of the page: 表A, 表B and 结果表.
struct BoxTexts {
  std::string a;
  std::string b;
  std::string result;
  // Set by common_lines when its result would exceed max_result_bytes (a line repeated m times
  // in A and n times in B is listed m × n times, which can outgrow any memory); result is then
  // empty, and the page should say that the result is too large instead of showing nothing.
  bool result_too_large = false;
};

// The largest result text an operation builds: 1 GiB, more than an edit box can show.
inline constexpr std::size_t max_result_bytes = std::size_t{1} << 30;

// A box's text after the line-set preparation: spaces removed, CR LF appended when missing
// (so an empty box becomes a single CR LF).
std::string prepare_box(std::string text);

// "取AB共有数": every non-empty line of A that also occurs in B, in the order of A; a line that
// occurs m times in A and n times in B is listed m × n times (see result_too_large).
BoxTexts common_lines(std::string a, std::string b);

// "取A中不含B数": every non-empty line of A that does not occur in B, in the order of A and as
// often as it occurs in A.
BoxTexts a_without_b(std::string a, std::string b);

// "取B中不含A数": every non-empty line of B that does not occur in A, in the order of B and as
// often as it occurs in B.
BoxTexts b_without_a(std::string a, std::string b);

// "合并AB": the lines of B without A, then the whole prepared text of A unchanged (its repeats
// and empty lines included). Two empty boxes give a single CR LF.
BoxTexts merge_lines(std::string a, std::string b);

// "剔除表A重复行", "剔除表B重复行", "剔除结果表重复行": the box's lines with every repeat after
// the first occurrence dropped, each followed by CR LF. Spaces are not touched and an empty line
// is a line like any other (the first one stays). An empty box stays empty.
std::string remove_repeated_lines(std::string_view text);

// "清空AB表": boxes A and B emptied, the result box kept as it was.
BoxTexts clear_a_and_b(BoxTexts boxes);

}  // namespace tabulon::simpletext
