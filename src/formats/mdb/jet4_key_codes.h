#pragma once
// Index key codes of Jet 4's "General (legacy)" text sort order (data in jet4_key_codes.cpp).

#include <cstddef>
#include <cstdint>

namespace tabulon::mdb {

// One entry per character U+0000..U+00FF: "X", "S<hex>", "I<hex>,<hex>", "U<hex>".
extern const char* const kLatinKeyCodes[256];

// Characters first..first+count-1 are simple, with the two-byte codes code..code+count-1.
struct KeyCodeRun {
    uint16_t first;
    uint16_t count;
    uint16_t code;
};
extern const KeyCodeRun kKeyCodeRuns[];
extern const size_t kKeyCodeRunCount;

}  // namespace tabulon::mdb
