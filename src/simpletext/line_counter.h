// A hash table of distinct lines, optionally with the number of times each was added, so that
// "is this line in the other box" and "how often" cost one probe instead of a scan. Keys are
// views into texts the caller keeps alive and unchanged while the table is in use; nothing is
// copied. Lines must be shorter than 4 GiB (an edit box holds far less).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "simpletext/lines.h"

namespace tabulon::simpletext {

std::uint64_t hash_line(std::string_view line);

// Reserves room for a result text of about bytes bytes. A large one is backed by huge pages
// where the system offers them: filling a fresh buffer page by page costs more than the
// operations themselves on a million lines.
void reserve_text(std::string& text, std::size_t bytes);

class LineCounter {
 public:
  enum class Counting { off, on };

  // expected_lines sizes the table up front (it grows past that when needed). With counting
  // off, count() only tells 0 from 1.
  explicit LineCounter(std::size_t expected_lines, Counting counting = Counting::off);
  LineCounter(LineCounter&&) = default;

  // Adds one occurrence of line; true when the line was not in the table before.
  bool add(std::string_view line) { return add(line, hash_line(line)); }
  bool add(std::string_view line, std::uint64_t hash);
  // How many times line was added (see Counting); 0 when never.
  std::uint32_t count(std::string_view line, std::uint64_t hash) const;
  std::uint32_t count(std::string_view line) const { return count(line, hash_line(line)); }
  bool contains(std::string_view line) const { return count(line) != 0; }
  bool contains(std::string_view line, std::uint64_t hash) const { return count(line, hash) != 0; }
  // Starts loading the slot where a line of this hash lives, ahead of add() or count().
  void prefetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }
  // Number of distinct lines.
  std::size_t size() const { return size_; }

 private:
  // A line's first bytes sit in its slot, so most comparisons never touch the line's text:
  // lines up to sizeof(prefix) bytes are compared within the slot alone.
  struct Slot {
    const char* data;
    std::uint32_t length;
    std::uint32_t count;  // 0 marks a free slot
    std::uint64_t prefix[2];
  };
  struct Free {
    void operator()(void* memory) const { std::free(memory); }
  };

  std::size_t find(std::string_view line, std::uint64_t hash, const std::uint64_t (&prefix)[2]) const;
  void allocate(std::size_t capacity);
  void grow();

  std::unique_ptr<Slot[], Free> slots_;
  std::size_t capacity_ = 0;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
  bool counting_ = false;
};

// Calls f(line, hash) for every line of text in order, hashing a few lines ahead and asking
// table.prefetch() for their slots, so the table's memory is read in parallel, not one slot
// after the other.
template <typename Table, typename F>
void for_each_hashed_line(std::string_view text, const Table& table, F&& f) {
  constexpr std::size_t ahead = 16;
  std::string_view lines[ahead];
  std::uint64_t hashes[ahead];
  std::size_t next = 0;  // lines seen so far; the last min(next, ahead) wait in the ring
  for_each_line(text, [&](std::string_view line) {
    const std::size_t i = next % ahead;
    if (next >= ahead) f(lines[i], hashes[i]);
    lines[i] = line;
    hashes[i] = hash_line(line);
    table.prefetch(hashes[i]);
    ++next;
  });
  for (std::size_t k = next < ahead ? 0 : next - ahead; k < next; ++k) f(lines[k % ahead], hashes[k % ahead]);
}

}  // namespace tabulon::simpletext
