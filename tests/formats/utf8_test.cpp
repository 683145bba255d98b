// UTF-8 to code points and UTF-16 units and back: every well-formed length, and each kind of
// malformed input the readers can hand the writers (a mis-decoded source, a cut value).
#include <gtest/gtest.h>

#include "formats/utf8.h"

namespace tabulon {
namespace {

TEST(Utf8, DecodesEveryLengthAndEncodesItBack) {
    const struct {
        const char* what;
        std::string bytes;
        char32_t code_point;
    } cases[] = {
        {"ASCII", "A", U'A'},
        {"two bytes", "\xC3\xA9", U'é'},
        {"three bytes", "表", U'表'},
        {"four bytes", "𠀀", U'𠀀'},
        {"the highest code point", "\xF4\x8F\xBF\xBF", char32_t(0x10FFFF)},
    };
    for (const auto& c : cases) {
        size_t i = 0;
        bool malformed = false;
        EXPECT_EQ(next_code_point(c.bytes, i, &malformed), c.code_point) << c.what;
        EXPECT_EQ(i, c.bytes.size()) << c.what;
        EXPECT_FALSE(malformed) << c.what;
        std::string encoded;
        append_utf8(encoded, c.code_point);
        EXPECT_EQ(encoded, c.bytes) << c.what;
    }
}

TEST(Utf8, EachMalformedByteBecomesOneReplacementCharacter) {
    const struct {
        const char* what;
        std::string bytes;
        std::u32string decoded;
    } cases[] = {
        {"stray continuation byte", "a\x80" "b", U"a\uFFFDb"},
        {"sequence cut at the end", "a\xE8\xA1", U"a\uFFFD\uFFFD"},
        {"lead byte before ASCII", "\xE8" "ab", U"\uFFFDab"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate in UTF-8 form", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"byte that is never UTF-8", "\xFF", U"\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_utf8(c.bytes), c.decoded) << c.what;
}

TEST(Utf8, Utf16UnitsWithSurrogatePairsAndTheCheckingForm) {
    EXPECT_EQ(utf8_to_utf16("a表𠀀"), (std::u16string{u'a', u'表', char16_t(0xD840), char16_t(0xDC00)}));
    EXPECT_EQ(utf8_to_utf16("a\xFF"), u"a\uFFFD");

    std::u16string units;
    EXPECT_TRUE(utf8_to_utf16("名称𠀀", units));
    EXPECT_EQ(units.size(), 4u);
    // A replacement character the text really holds is no fault; a byte that breaks UTF-8 is.
    EXPECT_TRUE(utf8_to_utf16("\xEF\xBF\xBD", units));
    EXPECT_EQ(units, u"\uFFFD");
    EXPECT_FALSE(utf8_to_utf16("ab\xC0\xAF", units));
    EXPECT_FALSE(utf8_to_utf16("名称\xE5", units));
}

}  // namespace
}  // namespace tabulon
