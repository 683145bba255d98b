/*
 * Converts between hex dumps and raw bytes and compares a writer's output with an expected dump,
 * so that a failing test shows where the bytes first differ and the bytes around that point on
 * both sides.
 */
#include "formats/support/expect_bytes.h"

#include <cstdio>

namespace tabulon::testing {

// Any character that is not a hex digit is skipped and the digits pair up in order, so "09 08\n10"
// and "090810" both give three bytes; an odd last digit is dropped.
std::string from_hex(std::string_view hex) {
    std::string out;
    int high = -1;
    for (char c : hex) {
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

std::string to_hex(std::string_view bytes) {
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    // Drops the blank after the last byte; buf holds two digits, the blank and the terminator.
    if (!out.empty()) out.pop_back();
    return out;
}

::testing::AssertionResult bytes_equal(std::string_view expected_hex, std::string_view actual) {
    std::string expected = from_hex(expected_hex);
    size_t n = std::min(expected.size(), actual.size());
    size_t at = 0;
    while (at < n && expected[at] == actual[at]) ++at;
    if (at == n && expected.size() == actual.size()) return ::testing::AssertionSuccess();
    // Shows up to 24 bytes starting 8 before the first difference: a mismatch at byte 20 prints
    // bytes 12 to 35 of each side, or "(end)" for a side shorter than 13 bytes.
    size_t from = at >= 8 ? at - 8 : 0;
    auto window = [&](std::string_view s) {
        return from < s.size() ? to_hex(s.substr(from, 24)) : std::string("(end)");
    };
    return ::testing::AssertionFailure()
           << "first difference at byte " << at << " (expected " << expected.size()
           << " bytes, got " << actual.size() << ")\n  expected from " << from << ": "
           << window(expected) << "\n  actual   from " << from << ": " << window(actual);
}

}  // namespace tabulon::testing
