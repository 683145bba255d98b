// When a cell counts as unchanged: empties, texts under each option, plain decimal numbers.
#include <gtest/gtest.h>

#include "diff/value_equality.h"

namespace tabulon::diff {
namespace {

struct EqualityCase {
    const char* old_text;
    const char* new_text;
    DiffOptions options;
    bool equal;
};

TEST(ValueEquality, FollowsTheRuleForEveryKindOfValue) {
    const DiffOptions plain{}, trim{true, false, false}, width{false, true, false},
        nocase{false, false, true};
    const EqualityCase cases[] = {
        // Empty and Null (both arrive as empty text).
        {"", "", plain, true},
        {"", " ", plain, false},
        {"", " ", trim, true},
        {"", "0", plain, false},
        // Texts.
        {"张三", "张三", plain, true},
        {"张三", "张三 ", plain, false},
        {"张三", " 张三　", trim, true},
        {"ABC", "ＡＢＣ", plain, false},
        {"ABC", "ＡＢＣ", width, true},
        {"abc", "ABC", plain, false},
        {"abc", "ABC", nocase, true},
        {"ａｂｃ", "ＡＢＣ", nocase, true},  // full-width letters have a case too
        {"abc", "ＡＢＣ", nocase, false},
        {"abc", "ABD", nocase, false},
        // Numbers: the same value in any plain decimal spelling.
        {"10", "10.0", plain, true},
        {"10", "1E1", plain, true},
        {"10", "1e+1", plain, true},
        {"0.5", "5E-1", plain, true},
        {"-0", "0", plain, true},
        {"0", "0.000", plain, true},
        {"1200", "1.2E3", plain, true},
        {"-3.50", "-3.5", plain, true},
        {"10", "10.01", plain, false},
        {"-1", "1", plain, false},
        // Long identifiers are compared digit for digit, never through a rounded double.
        {"110101199001011234", "110101199001011235", plain, false},
        {"12345678901234567890", "1.2345678901234567890E19", plain, true},
        // Not plain decimals: compared as texts, so identifiers keep their zeros.
        {"001", "1", plain, false},
        {"01.5", "1.5", plain, false},
        {"+1", "1", plain, false},
        {".5", "0.5", plain, false},
        {"5.", "5", plain, false},
        {"1E", "1", plain, false},
        {"1,000", "1000", plain, false},
        {"0x10", "16", plain, false},
        // Options reach numbers: blanks and full-width digits cleaned first.
        {"10", " 10.0 ", trim, true},
        {"10", "１０.０", width, true},
        {"10", " 10.0 ", plain, false},
    };
    for (const EqualityCase& c : cases)
        EXPECT_EQ(values_equal(c.old_text, c.new_text, c.options), c.equal)
            << "\"" << c.old_text << "\" vs \"" << c.new_text << "\"";
}

TEST(ValueEquality, PlainDecimalsAreTheNumbersWithoutLeadingZeros) {
    for (const char* yes : {"0", "-0", "7", "10", "0.25", "-12.5", "1E1", "3e-7", "2.5E+10"})
        EXPECT_TRUE(is_plain_decimal(yes)) << yes;
    for (const char* no : {"", "-", "00", "007", "-01", "1.", ".1", "1e", "1e+", "1 ", "1_000", "NaN", "inf"})
        EXPECT_FALSE(is_plain_decimal(no)) << no;
}

}  // namespace
}  // namespace tabulon::diff
