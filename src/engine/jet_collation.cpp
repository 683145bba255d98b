#include "engine/jet_collation.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "formats/utf8.h"

namespace tabulon::engine {
namespace {

// Next character of s at i (advances i). Unlike the writers' decoder, a stray byte stands for
// itself rather than U+FFFD: text from a mis-decoded source still sorts and matches by its bytes.
uint32_t next_character(std::string_view s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + size_t(extra) >= s.size()) {
        ++i;
        return c;
    }
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += size_t(extra) + 1;
    return cp;
}

uint32_t fold(uint32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x391 && c <= 0x3A9) return c + 32;            // Greek capitals
    if (c >= 0x410 && c <= 0x42F) return c + 32;            // Cyrillic capitals
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;          // full-width Latin capitals
    return c;
}

constexpr uint64_t kHighBits = 0x8080808080808080ull;

uint64_t load_word(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Eight ASCII bytes with 'A'..'Z' made lower case. Each byte is below 0x80, so adding to it
// never carries into the next: the high bit of b + 0x3F says b >= 'A', of b + 0x25 b > 'Z'.
uint64_t fold_ascii_word(uint64_t w) {
    const uint64_t from_a = w + 0x3F3F3F3F3F3F3F3Full;
    const uint64_t past_z = w + 0x2525252525252525ull;
    const uint64_t upper = from_a & ~past_z & kHighBits;
    return w | (upper >> 2);
}

// Compares eight bytes of a with eight of b when all sixteen are ASCII (order: <0, 0, >0);
// false when some byte is not.
bool compare_ascii_words(const char* a, const char* b, int& order) {
    const uint64_t x = load_word(a);
    const uint64_t y = load_word(b);
    if (((x | y) & kHighBits) != 0) return false;
    order = 0;
    if (x == y) return true;
    const uint64_t fx = fold_ascii_word(x);
    const uint64_t fy = fold_ascii_word(y);
    // The first byte in text order is the lowest in the (little-endian) word: swapped, the words
    // compare as the texts do.
    if (fx != fy) order = __builtin_bswap64(fx) < __builtin_bswap64(fy) ? -1 : 1;
    return true;
}

bool is_digit_char(uint32_t c) { return c >= '0' && c <= '9'; }

int collate(void* arg, int na, const void* a, int nb, const void* b) {
    if (auto* p = static_cast<CollationPulse*>(arg)) {
        if (p->abandoned) return 0;
        if ((++p->comparisons & 0x1FFF) == 0) p->pulse(p->context);
    }
    return jet_compare(std::string_view(static_cast<const char*>(a), size_t(na)),
                       std::string_view(static_cast<const char*>(b), size_t(nb)));
}

// Matches a bracket set at p[j] (just after '['); sets j past ']' and returns whether c is in it.
bool match_set(std::string_view p, size_t& j, uint32_t c, bool& ok) {
    bool negate = false;
    if (j < p.size() && p[j] == '!') {
        negate = true;
        ++j;
    }
    bool hit = false;
    bool first = true;
    while (j < p.size() && (p[j] != ']' || first)) {
        first = false;
        uint32_t lo = fold(next_character(p, j));
        uint32_t hi = lo;
        if (j + 1 < p.size() && p[j] == '-' && p[j + 1] != ']') {
            ++j;
            hi = fold(next_character(p, j));
        }
        if (c >= lo && c <= hi) hit = true;
    }
    ok = j < p.size();
    if (ok) ++j;
    return hit != negate;
}

bool like_at(std::string_view t, size_t i, std::string_view p, size_t j) {
    while (j < p.size()) {
        const char pc = p[j];
        if (pc == '*') {
            while (j < p.size() && p[j] == '*') ++j;
            if (j == p.size()) return true;
            for (size_t k = i; k <= t.size();) {
                if (like_at(t, k, p, j)) return true;
                if (k == t.size()) break;
                next_character(t, k);
            }
            return false;
        }
        if (i >= t.size()) return false;
        const uint32_t c = fold(next_character(t, i));
        if (pc == '?') {
            ++j;
        } else if (pc == '#') {
            if (!is_digit_char(c)) return false;
            ++j;
        } else if (pc == '[') {
            ++j;
            bool ok = true;
            if (!match_set(p, j, c, ok) || !ok) return false;
        } else {
            if (fold(next_character(p, j)) != c) return false;
        }
    }
    return i == t.size();
}

void sort_key_function(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!text) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const int size = sqlite3_value_bytes(argv[0]);
    const std::string key = jet_sort_key(std::string_view(text, size_t(size)));
    sqlite3_result_text(context, key.data(), int(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::string jet_sort_key(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    append_jet_sort_key(text, key);
    return key;
}

void append_jet_sort_key(std::string_view text, std::string& out) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += char((c >= 'A' && c <= 'Z') ? c + 32 : c);
            ++i;
            continue;
        }
        tabulon::append_utf8(out, fold(next_character(text, i)));
    }
}

int jet_compare(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    // Keys are mostly ASCII (codes, numbers, names): eight bytes at a time while both are ASCII.
    // The loop below goes on from where the words stop: until then every byte was a character
    // of its own in both texts, so i and j are still at the same character.
    if constexpr (std::endian::native == std::endian::little) {
        const size_t shorter = std::min(a.size(), b.size());
        int order = 0;
        while (i + 8 <= shorter && compare_ascii_words(a.data() + i, b.data() + i, order)) {
            if (order != 0) return order;
            i += 8;
        }
        // The rest of a short tail: the last eight bytes, overlapping bytes already found equal.
        if (i < shorter && shorter >= 8 && i + 8 > shorter &&
            compare_ascii_words(a.data() + shorter - 8, b.data() + shorter - 8, order)) {
            if (order != 0) return order;
            i = shorter;
        }
        j = i;
    }
    while (i < a.size() && j < b.size()) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[j]);
        if ((x | y) < 0x80) {
            if (x != y) {
                const unsigned char fx = (x >= 'A' && x <= 'Z') ? x + 32 : x;
                const unsigned char fy = (y >= 'A' && y <= 'Z') ? y + 32 : y;
                if (fx != fy) return fx < fy ? -1 : 1;
            }
            ++i;
            ++j;
            continue;
        }
        const uint32_t cx = fold(next_character(a, i));
        const uint32_t cy = fold(next_character(b, j));
        if (cx != cy) return cx < cy ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool jet_like(std::string_view text, std::string_view pattern) {
    return like_at(text, 0, pattern, 0);
}

void register_jet_collation(sqlite3* db, CollationPulse* pulse) {
    sqlite3_create_collation(db, "JET", SQLITE_UTF8, pulse, collate);
    sqlite3_create_function_v2(db, "jet_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, sort_key_function, nullptr, nullptr, nullptr);
}

}  // namespace tabulon::engine
