/*
 * Hashes lines and counts them in an open-addressed table with linear probing, which is kept at
 * most 70% full by doubling. Each slot holds a pointer into the caller's text, the line's length,
 * a count and its first 16 bytes. The text must therefore stay in place while the counter is in
 * use; reserve_text sizes such a text up front. A count of 0 marks an empty slot, which is why
 * tables start zeroed.
 */
#include "simpletext/line_counter.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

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

constexpr std::size_t huge_page = std::size_t{2} << 20;

// Zeroed memory for a table. Large tables ask for huge pages: their slots are read at random,
// and with 4 KiB pages nearly every probe would also miss the address-translation cache.
void* allocate_zeroed(std::size_t bytes) {
  void* memory = nullptr;
  if (bytes >= huge_page) {
    // aligned_alloc needs a size that is a multiple of the alignment, hence the rounding up to 2
    // MiB.
    bytes = (bytes + huge_page - 1) / huge_page * huge_page;
    memory = std::aligned_alloc(huge_page, bytes);
    if (memory != nullptr) madvise(memory, bytes, MADV_HUGEPAGE);
  } else {
    memory = std::malloc(bytes);
  }
  if (memory == nullptr) throw std::bad_alloc();
  std::memset(memory, 0, bytes);
  return memory;
}

}  // namespace

std::uint64_t hash_line(std::string_view line) {
  const char* p = line.data();
  std::size_t n = line.size();
  std::uint64_t h = fold(n ^ k0, k1);
  // Whole 16-byte blocks are hashed first; a tail of 9 to 15 or 1 to 8 bytes is loaded
  // zero-padded.
  for (; n >= 16; p += 16, n -= 16) h = fold(load(p, 8) ^ k1 ^ h, load(p + 8, 8) ^ k2);
  if (n > 8) {
    h = fold(load(p, 8) ^ k1 ^ h, load(p + 8, n - 8) ^ k2);
  } else if (n > 0) {
    h = fold(load(p, n) ^ k1 ^ h, k2);
  }
  // The length enters at both ends, so lines that differ only by trailing zero bytes still hash
  // apart.
  return fold(h ^ k0, k1 ^ line.size());
}

namespace {

// The first bytes of a line, zero-padded, as kept in a slot.
inline void take_prefix(std::string_view line, std::uint64_t (&prefix)[2]) {
  const std::size_t n = line.size();
  prefix[0] = n >= 8 ? load(line.data(), 8) : n > 0 ? load(line.data(), n) : 0;
  prefix[1] = n >= 16 ? load(line.data() + 8, 8) : n > 8 ? load(line.data() + 8, n - 8) : 0;
}

constexpr std::size_t prefix_bytes = 16;

}  // namespace

void reserve_text(std::string& text, std::size_t bytes) {
  text.reserve(bytes);
  if (bytes < 2 * huge_page) return;
  constexpr std::uintptr_t page = 4096;
  // Only whole 4 KiB pages inside the buffer are advised: begin rounds up and end rounds down.
  const auto begin = (reinterpret_cast<std::uintptr_t>(text.data()) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(text.data()) + text.capacity()) & ~(page - 1);
  if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

LineCounter::LineCounter(std::size_t expected_lines, Counting counting)
    : counting_(counting == Counting::on) {
  allocate(capacity_for(expected_lines));
}

void LineCounter::allocate(std::size_t capacity) {
  slots_.reset(static_cast<Slot*>(allocate_zeroed(capacity * sizeof(Slot))));
  capacity_ = capacity;
  mask_ = capacity - 1;
}

std::size_t LineCounter::find(std::string_view line, std::uint64_t hash,
                              const std::uint64_t (&prefix)[2]) const {
  std::size_t i = hash & mask_;
  for (;;) {
    const Slot& slot = slots_[i];
    // The load limit guarantees an empty slot, which ends every search: it is either the place for
    // a new line or means the line is absent (count 0).
    if (slot.count == 0) return i;
    // The length and the 16-byte prefix rule out most mismatches without touching the stored text;
    // memcmp then checks only the bytes past the prefix.
    if (slot.length == line.size() && slot.prefix[0] == prefix[0] && slot.prefix[1] == prefix[1] &&
        (line.size() <= prefix_bytes ||
         std::memcmp(slot.data + prefix_bytes, line.data() + prefix_bytes, line.size() - prefix_bytes) == 0)) {
      return i;
    }
    i = (i + 1) & mask_;
  }
}

bool LineCounter::add(std::string_view line, std::uint64_t hash) {
  // Example: with 16 slots, adding the twelfth line (12 * 10 > 112) doubles the table first.
  if ((size_ + 1) * 10 > capacity_ * 7) grow();
  std::uint64_t prefix[2];
  take_prefix(line, prefix);
  Slot& slot = slots_[find(line, hash, prefix)];
  if (slot.count != 0) {
    // Without counting, a repeated line keeps count 1; returning false still marks it as seen
    // before.
    if (counting_) ++slot.count;
    return false;
  }
  slot = Slot{line.data(), static_cast<std::uint32_t>(line.size()), 1, {prefix[0], prefix[1]}};
  ++size_;
  return true;
}

std::uint32_t LineCounter::count(std::string_view line, std::uint64_t hash) const {
  std::uint64_t prefix[2];
  take_prefix(line, prefix);
  return slots_[find(line, hash, prefix)].count;
}

void LineCounter::grow() {
  std::unique_ptr<Slot[], Free> old_slots = std::move(slots_);
  const std::size_t old_capacity = capacity_;
  allocate(capacity_ * 2);
  for (std::size_t k = 0; k < old_capacity; ++k) {
    const Slot& slot = old_slots[k];
    if (slot.count == 0) continue;
    // Hashes are not stored, so each line is hashed again. The old lines are all distinct, so only
    // an empty slot is sought.
    std::size_t i = hash_line(std::string_view(slot.data, slot.length)) & mask_;
    while (slots_[i].count != 0) i = (i + 1) & mask_;
    slots_[i] = slot;
  }
}

}  // namespace tabulon::simpletext
