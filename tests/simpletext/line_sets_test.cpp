// The page's operations on hand-picked boxes: repeats, spaces, letter case, empty lines, the last
// line without CR LF, lone LF and CR.
#include "simpletext/line_sets.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tabulon::simpletext {
namespace {

// One hand-picked pair of boxes. It holds the A and B that every operation must leave behind once
// prepared, plus the result box each of the four operations must give.
struct SetCase {
  const char* name;
  std::string a, b;
  std::string prepared_a, prepared_b;
  std::string common, a_without_b, b_without_a, merge;
};

// First case traced: 2 occurs twice in A and once in B, and 3 once in A and twice in B, so the
// common result is 2 × 1 + 1 × 2 = four lines in the order of A. The merge puts B's 4 before the
// prepared A.
const SetCase set_cases[] = {
    {"repeats_give_m_times_n_in_order_of_a", "1\r\n2\r\n2\r\n3", "2\r\n3\r\n3\r\n4",
     "1\r\n2\r\n2\r\n3\r\n", "2\r\n3\r\n3\r\n4\r\n",
     "2\r\n2\r\n3\r\n3\r\n", "1\r\n", "4\r\n", "4\r\n1\r\n2\r\n2\r\n3\r\n"},
    {"repeats_on_both_sides_multiply", "x\r\ny\r\nx\r\n", "x\r\nx\r\nx\r\n",
     "x\r\ny\r\nx\r\n", "x\r\nx\r\nx\r\n",
     "x\r\nx\r\nx\r\nx\r\nx\r\nx\r\n", "y\r\n", "", "x\r\ny\r\nx\r\n"},
    {"blank_inside_a_line_is_removed", "a b\r\n", "ab", "ab\r\n", "ab\r\n",
     "ab\r\n", "", "", "ab\r\n"},
    {"letter_case_counts", "Abc\r\n", "abc\r\n", "Abc\r\n", "abc\r\n",
     "", "Abc\r\n", "abc\r\n", "abc\r\nAbc\r\n"},
    {"empty_lines_only_reach_the_merge", "\r\nx\r\n\r\ny\r\n", "\r\n\r\nx\r\n",
     "\r\nx\r\n\r\ny\r\n", "\r\n\r\nx\r\n",
     "x\r\n", "y\r\n", "", "\r\nx\r\n\r\ny\r\n"},
    {"lines_of_blanks_become_empty_lines", "  \r\nx\r\n", "x\r\n \r\n", "\r\nx\r\n", "x\r\n\r\n",
     "x\r\n", "", "", "\r\nx\r\n"},
    {"empty_boxes_become_one_crlf", "", "", "\r\n", "\r\n", "", "", "", "\r\n"},
    {"lone_lf_stays_inside_its_line", "p\nq\r\n", "p\r\nq\r\n", "p\nq\r\n", "p\r\nq\r\n",
     "", "p\nq\r\n", "p\r\nq\r\n", "p\r\nq\r\np\nq\r\n"},
    {"lone_cr_at_the_end_is_part_of_the_last_line", "x\r", "x", "x\r\r\n", "x\r\n",
     "", "x\r\r\n", "x\r\n", "x\r\nx\r\r\n"},
    {"blank_removed_between_cr_and_lf_ends_a_line", "x\r \ny", "y\r\n", "x\r\ny\r\n", "y\r\n",
     "y\r\n", "x\r\n", "", "x\r\ny\r\n"},
    {"ideographic_space_is_removed", "王\xE3\x80\x80伟\r\n", "王伟", "王伟\r\n", "王伟\r\n",
     "王伟\r\n", "", "", "王伟\r\n"},
    {"tab_and_no_break_space_stay", "a\tb\r\nc\xC2\xA0" "d\r\n", "ab\r\ncd\r\n",
     "a\tb\r\nc\xC2\xA0" "d\r\n", "ab\r\ncd\r\n",
     "", "a\tb\r\nc\xC2\xA0" "d\r\n", "ab\r\ncd\r\n", "ab\r\ncd\r\na\tb\r\nc\xC2\xA0" "d\r\n"},
};

// gtest calls this overload for the parameter, so failure output shows the case's name instead of
// its strings.
void PrintTo(const SetCase& c, std::ostream* out) { *out << c.name; }

class SetOperations : public testing::TestWithParam<SetCase> {};

// All four operations run on each case, and each one must also leave A and B in their prepared
// form.
TEST_P(SetOperations, GiveTheDefinedBoxes) {
  const SetCase& c = GetParam();
  const struct {
    const char* button;
    BoxTexts (*operation)(std::string, std::string);
    const std::string& result;
  } operations[] = {
      {"取AB共有数", common_lines, c.common},
      {"取A中不含B数", a_without_b, c.a_without_b},
      {"取B中不含A数", b_without_a, c.b_without_a},
      {"合并AB", merge_lines, c.merge},
  };
  for (const auto& op : operations) {
    SCOPED_TRACE(op.button);
    const BoxTexts boxes = op.operation(c.a, c.b);
    EXPECT_EQ(boxes.a, c.prepared_a);
    EXPECT_EQ(boxes.b, c.prepared_b);
    EXPECT_EQ(boxes.result, op.result);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SetOperations, testing::ValuesIn(set_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Applying the preparation twice gives the same text as applying it once. A lone LF inside a line
// is not turned into a line break.
TEST(PrepareBox, LeavesAPreparedBoxAsItIs) {
  for (const char* text : {"\r\n", "a\r\n", "\r\n\r\n", "a\nb\r\n"}) {
    EXPECT_EQ(prepare_box(text), text);
    EXPECT_EQ(prepare_box(prepare_box(text)), text);
  }
}

// A box's text and what remove_repeated_lines must make of it.
struct RepeatCase {
  const char* name;
  std::string text;
  std::string expected;
};

// A lone CR at the end stays in the last line, and CR LF is appended after it, giving "x\r\r\n".
const RepeatCase repeat_cases[] = {
    {"first_occurrences_stay_in_order", "a\r\nb\r\na\r\n\r\nc\r\n\r\n", "a\r\nb\r\n\r\nc\r\n"},
    {"last_line_gets_crlf", "a\r\nb", "a\r\nb\r\n"},
    {"no_repeats_unchanged", "b\r\na\r\n", "b\r\na\r\n"},
    {"empty_box_stays_empty", "", ""},
    {"single_crlf_is_one_empty_line", "\r\n\r\n\r\n", "\r\n"},
    {"blanks_and_case_count", "a\r\na \r\nA\r\na\r\na \r\n", "a\r\na \r\nA\r\n"},
    {"lone_lf_and_cr_stay_inside_lines", "p\nq\r\np\r\nq\r\np\nq\rr\r\np\nq",
     "p\nq\r\np\r\nq\r\np\nq\rr\r\n"},
    {"lone_cr_at_the_end", "x\r", "x\r\r\n"},
};

void PrintTo(const RepeatCase& c, std::ostream* out) { *out << c.name; }

class RepeatedLines : public testing::TestWithParam<RepeatCase> {};

// The second check also requires the output to be a fixed point: removing repeats again changes
// nothing.
TEST_P(RepeatedLines, KeepFirstOccurrences) {
  EXPECT_EQ(remove_repeated_lines(GetParam().text), GetParam().expected);
  EXPECT_EQ(remove_repeated_lines(GetParam().expected), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepeatedLines, testing::ValuesIn(repeat_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// 40,000 × 40,000 gives 1.6 billion copies of the line.
TEST(CommonLines, RefusesAResultLargerThanAnyBoxInsteadOfRunningOutOfMemory) {
  // 40,000 × 40,000 copies of a 30-byte line would be 48 GB.
  std::string lines;
  for (int i = 0; i < 40000; ++i) lines += "a_line_repeated_over_and_over\r\n";
  const BoxTexts boxes = common_lines(lines, lines);
  EXPECT_TRUE(boxes.result_too_large);
  EXPECT_EQ(boxes.result, "");
  // A and B are already prepared, so they come back byte for byte even though the result is
  // refused.
  EXPECT_TRUE(boxes.a == lines && boxes.b == lines);
  // One common line stays far below the limit and is returned.
  EXPECT_FALSE(common_lines("x\r\n", "x\r\n").result_too_large);
}

// The three boxes are given as A, B and the result box, in that order.
TEST(ClearAAndB, KeepsTheResultBox) {
  const BoxTexts boxes = clear_a_and_b({"a\r\n", "b\r\n", "r\r\n"});
  EXPECT_EQ(boxes.a, "");
  EXPECT_EQ(boxes.b, "");
  EXPECT_EQ(boxes.result, "r\r\n");
}

}  // namespace
}  // namespace tabulon::simpletext
