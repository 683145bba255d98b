#pragma once
// Byte-exact checks for the writers: the expected bytes as hex ("09 08 10 00 ..."; blanks and
// line breaks ignored), the failure message giving the offset of the first difference and a few
// bytes of each side around it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tabulon::testing {

std::string from_hex(std::string_view hex);
std::string to_hex(std::string_view bytes);
::testing::AssertionResult bytes_equal(std::string_view expected_hex, std::string_view actual);

}  // namespace tabulon::testing

#define EXPECT_BYTES(hex, actual) EXPECT_TRUE(::tabulon::testing::bytes_equal((hex), (actual)))
