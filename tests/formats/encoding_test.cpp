/*
 * Checks how raw bytes are judged as UTF-8 or GB18030 and how text is converted between them. The
 * streaming UTF-8 checker and the transcoder must carry a character that is split across chunks
 * into the next call. Writing emits GB18030, with '?' for bytes that are not valid UTF-8. DBF
 * language-driver bytes map to code pages, and code pages map to iconv names.
 */
#include <gtest/gtest.h>

#include "formats/encoding.h"
#include "formats/support/dbf_test_support.h"

namespace tabulon {
namespace {

// The cases show that policy_encoding answers UTF-8 only when every byte forms valid UTF-8, with
// or without a BOM, and falls back to GB18030 for anything cut short, overlong or a surrogate.
TEST(Encoding, PolicyTellsUtf8FromGb18030) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* encoding;
    };
    // The cut case keeps 5 of the 6 bytes of two three-byte characters, so the input ends one byte
    // short inside the second character.
    const Case cases[] = {
        {"ASCII", "a,b\r\n", "UTF-8"},
        {"UTF-8 without BOM", "名称", "UTF-8"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" "名称", "UTF-8"},
        {"GBK", textdbf_testing::gb("名称"), "GB18030"},
        {"GB18030 four-byte character", textdbf_testing::gb("€𠀀"), "GB18030"},
        {"UTF-8 cut inside a character", std::string("名称").substr(0, 5), "GB18030"},
        {"overlong UTF-8", "\xC0\xAF", "GB18030"},
        {"UTF-16 surrogate in UTF-8 form", "\xED\xA0\x80", "GB18030"},
    };
    // The case name is streamed into the failure message, so the failing input can be identified
    // without a per-case test.
    for (const Case& c : cases) EXPECT_EQ(policy_encoding(c.bytes), c.encoding) << c.what;
}

// The 13-byte text (3 + 3 + 4 + 3) is cut at each of the 14 points from 0 to its end, covering
// empty first and last chunks and cuts inside both the three-byte and the four-byte characters.
TEST(Encoding, Utf8CheckerAcceptsSequencesSplitAcrossChunks) {
    const std::string text = "甲乙𠀀丙";
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        Utf8Checker c;
        c.feed(text.substr(0, cut));
        c.feed(text.substr(cut));
        // finish must accept the input, because the two chunks together always form the whole
        // valid text.
        EXPECT_TRUE(c.finish()) << cut;
    }
}

// The checks skip ASCII a word at a time: the byte that decides must be seen wherever it falls
// in a word, and after however long a run of ASCII.
TEST(Encoding, TheDecidingByteCountsAfterAnyRunOfAscii) {
    // Runs of 0 to 20 'a' bytes move the deciding byte across offsets 0 to 20, both before and
    // after it.
    for (size_t run = 0; run <= 20; ++run) {
        SCOPED_TRACE(run);
        const std::string ascii(run, 'a');
        EXPECT_EQ(policy_encoding(ascii + "名" + ascii), "UTF-8");
        EXPECT_EQ(policy_encoding(ascii + "\xC0\xAF" + ascii), "GB18030");
        // This keeps only the first two bytes of a three-byte character, so the input ends
        // mid-sequence right after the ASCII run.
        EXPECT_EQ(policy_encoding(ascii + std::string("名").substr(0, 2)), "GB18030");
        // This is a continuation byte with no lead byte before it.
        EXPECT_EQ(policy_encoding(ascii + "\x80"), "GB18030");
        EXPECT_EQ(encode_for_writing(ascii + "名称" + ascii), ascii + "\xC3\xFB\xB3\xC6" + ascii);
    }
}

// With final false, convert reports in used how far it consumed. The rest is then taken from the
// full input at that point, not from the chunk. For example, a cut of 5 feeds both two-byte
// characters and one byte of the four-byte one, so used is 4 and the second call gets the last 4
// bytes.
TEST(Encoding, TranscoderKeepsAnUnfinishedCharacterForTheNextChunk) {
    const std::string gb = textdbf_testing::gb("中文𠀀");   // 2 + 2 + 4 bytes
    for (size_t cut = 0; cut <= gb.size(); ++cut) {
        Transcoder t;
        ASSERT_TRUE(t.open("GB18030", kUtf8).is_ok());
        std::string out, rest;
        size_t used = 0;
        ASSERT_TRUE(t.convert(gb.substr(0, cut), out, false, used).is_ok());
        rest = gb.substr(used);
        // Passing true marks the input as complete, so anything still held back must now form a
        // whole character.
        ASSERT_TRUE(t.convert(rest, out, true, used).is_ok());
        EXPECT_EQ(out, "中文𠀀") << cut;
    }
    Transcoder t;
    ASSERT_TRUE(t.open("GB18030", kUtf8).is_ok());
    std::string out;
    Status s = t.convert_all("ab\x81\x20", out);
    EXPECT_EQ(s.code(), Status::Code::corrupt);
    // The reported offset is 2, where the bad sequence starts, just after "ab".
    EXPECT_EQ(s.offset(), 2);
}

TEST(Encoding, WritingUsesGb18030AndReplacesBrokenUtf8) {
    EXPECT_EQ(encode_for_writing("名称"), "\xC3\xFB\xB3\xC6");
    // The invalid byte becomes a single '?', and the ASCII bytes around it are kept.
    EXPECT_EQ(encode_for_writing("a\xFF" "b"), "a?b");
}

// Two driver ids map to 936. Unknown ids such as 0x00 and 0x57 give code page 0, which the loop
// does not look up. An unknown code page such as 99999 gives an empty iconv name.
TEST(Encoding, LanguageDriverBytesNameCodePages) {
    struct Case {
        uint8_t id;
        int code_page;
        const char* iconv;
    };
    const Case cases[] = {
        {0x7A, 936, "GB18030"}, {0x4D, 936, "GB18030"}, {0x78, 950, "BIG5"},
        {0x79, 949, "CP949"},  {0x7B, 932, "CP932"},   {0x03, 1252, "CP1252"},
        {0x01, 437, "CP437"},  {0xC9, 1251, "CP1251"}, {0x00, 0, ""}, {0x57, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(code_page_of_language_driver(c.id), c.code_page) << int(c.id);
        if (c.code_page) {
            EXPECT_EQ(iconv_name_of_code_page(c.code_page), c.iconv) << int(c.id);
        }
    }
    EXPECT_EQ(iconv_name_of_code_page(99999), "");
}

}  // namespace
}  // namespace tabulon
