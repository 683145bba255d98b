// The line table on its own: growing past its first size, and lines that share their first
// bytes (kept in the slot) but differ later or in length.
#include "simpletext/line_counter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tabulon::simpletext {
namespace {

TEST(LineCounter, GrowsPastItsFirstSizeAndKeepsCounts) {
  std::vector<std::string> lines;
  for (int i = 0; i < 20000; ++i) lines.push_back("line " + std::to_string(i));
  LineCounter counter(0, LineCounter::Counting::on);
  for (int round = 1; round <= 3; ++round) {
    for (int i = 0; i < 20000; i += round) EXPECT_EQ(counter.add(lines[i]), round == 1) << i;
  }
  EXPECT_EQ(counter.size(), 20000u);
  EXPECT_EQ(counter.count(lines[0]), 3u);   // added in rounds 1, 2 and 3
  EXPECT_EQ(counter.count(lines[2]), 2u);   // rounds 1 and 2
  EXPECT_EQ(counter.count(lines[3]), 2u);   // rounds 1 and 3
  EXPECT_EQ(counter.count(lines[1]), 1u);
  EXPECT_EQ(counter.count("line 20000"), 0u);
}

TEST(LineCounter, TellsLinesApartBeyondTheirFirstBytes) {
  const std::string shared(16, 'x');
  const std::vector<std::string> lines = {"",           "x",           shared,
                                          shared + "a", shared + "b",  shared + "ab",
                                          std::string(15, 'x'), shared + std::string(100, 'y') + "1",
                                          shared + std::string(100, 'y') + "2", std::string("a\0b", 3),
                                          std::string("a\0c", 3)};
  LineCounter counter(lines.size());
  for (const auto& line : lines) EXPECT_TRUE(counter.add(line)) << line;
  for (const auto& line : lines) {
    EXPECT_FALSE(counter.add(std::string(line))) << line;  // a copy elsewhere in memory
    EXPECT_TRUE(counter.contains(std::string(line))) << line;
  }
  EXPECT_EQ(counter.size(), lines.size());
  EXPECT_FALSE(counter.contains(shared + "c"));
  EXPECT_FALSE(counter.contains(std::string("a\0d", 3)));
  EXPECT_TRUE(counter.contains(std::string_view()));
  EXPECT_EQ(counter.count(shared + "a"), 1u);  // counting off: present is 1
}

}  // namespace
}  // namespace tabulon::simpletext
