// A hash table of distinct lines, each with the number of times it was added, so that "is this
// line in the other box" and "how often" cost one probe instead of a scan. Keys are views into
// texts the caller keeps alive and unchanged while the table is in use; nothing is copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tabulon::simpletext {

std::uint64_t hash_line(std::string_view line);

class LineCounter {
 public:
  // expected_lines sizes the table up front; it grows past that as needed.
  explicit LineCounter(std::size_t expected_lines = 0);

  // Adds one occurrence of line; true when the line was not in the table before.
  bool add(std::string_view line);
  // How many times line was added; 0 when never.
  std::uint64_t count(std::string_view line) const;
  bool contains(std::string_view line) const { return count(line) != 0; }
  // Number of distinct lines.
  std::size_t size() const { return size_; }

 private:
  struct Slot {
    const char* data = nullptr;
    std::size_t length = 0;
    std::uint64_t hash = 0;
    std::uint64_t count = 0;  // 0 marks a free slot
  };

  std::size_t find(std::string_view line, std::uint64_t hash) const;
  void grow();

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

}  // namespace tabulon::simpletext
