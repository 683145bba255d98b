#include "simpletext/line_counter.h"

#include <cstring>

namespace tabulon::simpletext {
namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t k0 = 0xa0761d6478bd642fULL;
constexpr std::uint64_t k1 = 0xe7037ed1a0b428dbULL;
constexpr std::uint64_t k2 = 0x8ebc6af09c88c6e3ULL;

// Multiplies to 128 bits and folds the halves together: every input bit reaches every output bit.
inline std::uint64_t fold(std::uint64_t a, std::uint64_t b) {
  const Wide product = static_cast<Wide>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

inline std::uint64_t load(const char* p, std::size_t n) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, n);
  return word;
}

std::size_t capacity_for(std::size_t lines) {
  std::size_t capacity = 16;
  while (capacity * 7 < lines * 10) capacity *= 2;
  return capacity;
}

}  // namespace

std::uint64_t hash_line(std::string_view line) {
  const char* p = line.data();
  std::size_t n = line.size();
  std::uint64_t h = fold(n ^ k0, k1);
  for (; n >= 16; p += 16, n -= 16) h = fold(load(p, 8) ^ k1 ^ h, load(p + 8, 8) ^ k2);
  if (n > 8) {
    h = fold(load(p, 8) ^ k1 ^ h, load(p + 8, n - 8) ^ k2);
  } else if (n > 0) {
    h = fold(load(p, n) ^ k1 ^ h, k2);
  }
  return fold(h ^ k0, k1 ^ line.size());
}

LineCounter::LineCounter(std::size_t expected_lines)
    : slots_(capacity_for(expected_lines)), mask_(slots_.size() - 1) {}

std::size_t LineCounter::find(std::string_view line, std::uint64_t hash) const {
  std::size_t i = hash & mask_;
  for (;;) {
    const Slot& slot = slots_[i];
    if (slot.count == 0) return i;
    if (slot.hash == hash && slot.length == line.size() &&
        (line.empty() || std::memcmp(slot.data, line.data(), line.size()) == 0)) {
      return i;
    }
    i = (i + 1) & mask_;
  }
}

bool LineCounter::add(std::string_view line) {
  if ((size_ + 1) * 10 > slots_.size() * 7) grow();
  const std::uint64_t hash = hash_line(line);
  Slot& slot = slots_[find(line, hash)];
  if (slot.count++ != 0) return false;
  slot.data = line.data();
  slot.length = line.size();
  slot.hash = hash;
  ++size_;
  return true;
}

std::uint64_t LineCounter::count(std::string_view line) const {
  return slots_[find(line, hash_line(line))].count;
}

void LineCounter::grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.count == 0) continue;
    std::size_t i = slot.hash & mask_;
    while (slots_[i].count != 0) i = (i + 1) & mask_;
    slots_[i] = slot;
  }
}

}  // namespace tabulon::simpletext
