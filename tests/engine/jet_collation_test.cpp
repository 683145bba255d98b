// The JET text order: letter case ignored, otherwise code point order, a shorter text before a
// longer one it begins. ASCII keys are compared eight bytes at a time, so the cases put the
// deciding character at every place of a word and across word boundaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/jet_collation.h"

namespace tabulon::engine {
namespace {

int sign(int v) { return (v > 0) - (v < 0); }

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

TEST(JetCompare, AsciiCharactersAtEveryPlaceOfALongKey) {
    // Every pair of printable characters at each place of a 20-byte key with an equal prefix
    // in mixed case: the order is that of the lower-case characters.
    const std::string prefix = "0000AbCdEfGhIjKlMnOp";
    for (size_t place = 0; place <= 18; ++place)
        for (int c = 0x20; c < 0x7F; ++c)
            for (int d = 0x20; d < 0x7F; ++d) {
                std::string a = prefix.substr(0, place) + char(c) + "zZ";
                std::string b = prefix.substr(0, place) + char(d) + "Zz";
                const int expected = sign(ascii_lower(char(c)) - ascii_lower(char(d)));
                ASSERT_EQ(sign(jet_compare(a, b)), expected) << a << " | " << b;
                ASSERT_EQ(sign(jet_compare(b, a)), -expected) << b << " | " << a;
            }
}

TEST(JetCompare, Cases) {
    struct Case {
        std::string a, b;
        int expected;
    };
    const std::vector<Case> cases = {
        {"", "", 0},
        {"", "a", -1},
        {"ABCDEFGHIJ", "abcdefghij", 0},
        {"ABCDEFGH", "abcdefghi", -1},              // a prefix first, ending on a word
        {"abcdefghijklmnop", "ABCDEFGHIJKLMNOP", 0},
        {"0000012345", "0000012346", -1},
        {"_", "A", -1},                            // 'A' is 'a' (0x61), after '_' (0x5F)
        {"Z", "[", 1},                             // 'Z' is 'z', after '['
        {"@@@@@@@@", "````````", -1},              // no letters: the bytes as they are
        {"abcdefgh\xC3\x84", "ABCDEFGH\xC3\xA4", 0},  // Latin-1 capital after an ASCII word
        {"abcdefg\xC3\x84x", "ABCDEFG\xC3\xA4y", -1},  // ... across the word's end
        {"ABCDEFGH\xCE\xA9", "abcdefgh\xCF\x89", 0},  // Greek
        {"abcdefgh\xD0\x96", "ABCDEFGH\xD0\xB6", 0},  // Cyrillic
        {"abcdefgh\xEF\xBC\xA1", "abcdefgh\xEF\xBD\x81", 0},  // full-width A and a
        {"abcdefgh\xC3\x97", "abcdefgh\xC3\xB7", -1},  // the multiplication sign is no letter
        {"abcdefgz", "abcdefgh\xC3\xA4", 1},
        {"ABCDEFGHIJ\xC3\x84", "abcdefghij\xC3\xA4", 0},  // a letter in a short tail
        {"ABCDEFGHIJ\xC3\x84", "abcdefghij\xC3\xA5", -1},
        {std::string("abc\0defgh", 9), std::string("ABC\0DEFGH", 9), 0},
        {std::string("abcdefgh\0", 9), "abcdefgh", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(jet_compare(c.a, c.b)), c.expected) << c.a << " | " << c.b;
        EXPECT_EQ(sign(jet_compare(c.b, c.a)), -c.expected) << c.b << " | " << c.a;
    }
}

TEST(JetSortKey, BytesOrderedAsTheTexts) {
    // Every pair: the keys' byte order (memcmp, a prefix first) is the texts' JET order, and
    // equal keys are texts equal without regard to case. Stray and cut-off bytes included.
    const std::vector<std::string> texts = {
        "", "a", "A", "ab", "aB", "Ab", "_", "@", "[", "`", "{", "0", "10", "9",
        "\xC3\x84", "\xC3\xA4", "\xC3\xA4" "b", "\xC3\x97", "\xC3\xB7", "\xC3\xBF",
        "\xC4\x81",                                   // a character after every Latin-1 one
        "\xCE\xA9", "\xCF\x89", "\xD0\x96", "\xD0\xB6", "\xD0\x81", "\xD1\x91",
        "\xEF\xBC\xA1", "\xEF\xBD\x81", "\xE4\xB8\x80", "\xF0\x9F\x98\x80",
        "\x80", "\xFF", "a\x80", "a\xC3", "a\xE4\xB8", "\xC1\x81",   // stray, cut off, overlong
        std::string("a\0b", 3), std::string("A\0", 2),
    };
    for (const std::string& a : texts)
        for (const std::string& b : texts) {
            const std::string ka = jet_sort_key(a), kb = jet_sort_key(b);
            const int bytes = sign(ka.compare(kb));
            ASSERT_EQ(bytes, sign(jet_compare(a, b))) << a << " | " << b;
        }
    EXPECT_EQ(jet_sort_key("AbC\xC3\x84\xCE\xA9"), "abc\xC3\xA4\xCF\x89");
}

}  // namespace
}  // namespace tabulon::engine
