// Cleaning values before they are compared: blanks at the ends, full-width forms.
#include <gtest/gtest.h>

#include "formats/text_cleanup.h"

namespace tabulon {
namespace {

struct CleanupCase {
    const char* name;
    const char* text;
    TextCleanup cleanup;
    const char* expected;
};

TEST(TextCleanup, TrimsBlanksAndNarrowsFullWidthFormsOnlyWhenAsked) {
    // The first member asks for trimming and the second for narrowing full-width forms; none asks
    // for neither, and the first case shows the text then passes through unchanged.
    const TextCleanup none{}, trim{true, false}, width{false, true}, both{true, true};
    // The two 'both' cases show the order: ideographic spaces at the ends are trimmed away, while
    // one inside is narrowed to a plain space and stays.
    const CleanupCase cases[] = {
        {"nothing asked", " Ａ１　", none, " Ａ１　"},
        {"ascii blanks at both ends", " \t甲 乙\r\n", trim, "甲 乙"},
        {"ideographic spaces are blanks", "　甲　", trim, "甲"},
        {"inner blanks stay", "a  b", trim, "a  b"},
        {"only blanks", " 　 ", trim, ""},
        {"first and last full-width forms", "！～", width, "!~"},
        {"letters digits punctuation", "ＡＢｃ１２３，（）", width, "ABc123,()"},
        {"ideographic space narrows to a space", "甲　乙", width, "甲 乙"},
        {"neighbours of the range stay", "\xEF\xBC\x80\xEF\xBD\x9F", width, "\xEF\xBC\x80\xEF\xBD\x9F"},
        {"han characters and punctuation stay", "中文。、", width, "中文。、"},
        {"a cut sequence at the end stays", "a\xEF\xBC", width, "a\xEF\xBC"},
        {"both: trimmed then narrowed", "　ＡＢ　", both, "AB"},
        {"both: a narrowed space inside stays", "Ａ　Ｂ", both, "A B"},
    };
    for (const CleanupCase& c : cases) EXPECT_EQ(clean_text(c.text, c.cleanup), c.expected) << c.name;
}

// append_clean_text adds to the end of what out already holds instead of replacing it; here ' Ｘ '
// is trimmed and narrowed to 'X' after 'key|'.
TEST(TextCleanup, AppendsAfterWhatIsThere) {
    std::string out = "key|";
    append_clean_text(" Ｘ ", {true, true}, out);
    EXPECT_EQ(out, "key|X");
}

}  // namespace
}  // namespace tabulon
