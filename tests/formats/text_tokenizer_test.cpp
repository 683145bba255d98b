/*
 * Checks that the tokenizer's two walks over records agree: next yields each field's text,
 * next_shape only each field's character count. split runs one walk over in-memory bytes and
 * reduces each record to per-field character counts, with the final status and line number, so the
 * two results compare directly. Each case is repeated behind filler that places it at the 1 MiB
 * read seam.
 */
#include <gtest/gtest.h>

#include "formats/byte_source.h"
#include "formats/text/text_tokenizer.h"

namespace tabulon {
namespace {

// Records of a text as "field|field" lines, each field shown as its character count when
// measured, or as its text's character count when kept: the two splits must agree exactly.
struct Split {
    Status status;
    std::vector<std::vector<size_t>> records;
    int64_t lines = 0;
};

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): '名称' is six bytes and two
// characters.
size_t characters(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

Split split(const std::string& bytes, const std::string& delimiter, bool measured,
            const std::string& encoding = "UTF-8") {
    Split out;
    auto source = memory_source(bytes, "t.csv");
    TextTokenizer tokenizer(*source, encoding, delimiter, 0);
    out.status = tokenizer.init();
    TextRecord record;
    TextRecordShape shape;
    // The loop checks the status only at the top, so a record returned together with a failure is
    // still kept.
    while (out.status) {
        bool has = false;
        out.status = measured ? tokenizer.next_shape(shape, has) : tokenizer.next(record, has);
        if (!has) break;
        std::vector<size_t> sizes;
        // Only the first count entries of shape.characters belong to this record.
        if (measured) sizes.assign(shape.characters.begin(), shape.characters.begin() + long(shape.count));
        else
            for (size_t i = 0; i < record.count; ++i) sizes.push_back(characters(record.fields[i]));
        out.records.push_back(sizes);
    }
    out.lines = tokenizer.line();
    return out;
}

// Quoting and line-end cases, each also placed so that it straddles the 1 MiB read seam.
TEST(TextTokenizer, MeasuringSplitsRecordsExactlyAsReading) {
    struct Case {
        const char* what;
        std::string text;
        std::string delimiter;
    };
    const Case cases[] = {
        {"plain fields", "1,22,333\n4,5\n", ","},
        {"doubled quotes inside quotes", "\"a\"\"b\",\"\"\"\"\n", ","},
        {"quoted line breaks", "\"l1\r\nl2\rl3\nl4\",x\r\n", ","},
        {"quoted delimiter", "\"1,5\",2\n", ","},
        {"text after the closing quote", "\"x\"yz,\"q\"\"\"r\n", ","},
        {"quote inside unquoted text", "ab\"c,d\"\n", ","},
        {"empty and quoted-empty fields", ",\"\",,\n", ","},
        {"empty lines and mixed line ends", "\n\r\n\r1\r\n\r\n2\r3\n\n", ","},
        {"trailing delimiter at the end of the file", "1,2,", ","},
        {"no line end after the last record", "1,2\n3,4", ","},
        {"multi-byte text", "名称,数量\n苹果,三\n", ","},
        {"multi-byte delimiter", "甲，乙，\n丙，\"丁，戊\"\n", "，"},
        {"lead byte of the delimiter in text", "中，文\n", "，"},
        {"tab delimiter", "a\tb\t\"c\td\"\n", "\t"},
        {"unterminated quote", "a,\"open\n1\n", ","},
        {"unterminated quote at the very end", "a,\"", ","},
    };
    const size_t seam = 1u << 20;
    for (const Case& c : cases)
        for (size_t before : {size_t(0), seam - 1, seam - 2, seam - 3, seam - 5}) {
            SCOPED_TRACE(std::string(c.what) + ", after " + std::to_string(before) + " bytes");
            // The filler is before-1 bytes plus a newline, so the case starts at byte before; with
            // before = seam - 1 its first byte is the last byte of the first chunk.
            const std::string text = before ? std::string(before - 1, 'f') + "\n" + c.text : c.text;
            const Split read = split(text, c.delimiter, false);
            const Split measured = split(text, c.delimiter, true);
            // Statuses compare as text, so the unterminated-quote cases must fail with the same
            // message both ways.
            EXPECT_EQ(measured.status.to_string(), read.status.to_string());
            EXPECT_EQ(measured.records, read.records);
            EXPECT_EQ(measured.lines, read.lines);
        }
}

// A field's characters are counted as UTF-8 after decoding, however many bytes the file used.
TEST(TextTokenizer, MeasuresCharactersNotBytes) {
    const std::string gb_two_characters = "\xD6\xD0\xCE\xC4";   // 中文 in GB18030
    const Split s = split(gb_two_characters + ",\"a\"\"\"\n", ",", true, "GB18030");
    ASSERT_TRUE(s.status) << s.status.to_string();
    // Both fields count 2: the GB18030 bytes give two characters, and '"a"""' unquotes to a and
    // one quote.
    EXPECT_EQ(s.records, (std::vector<std::vector<size_t>>{{2, 2}}));
}

}  // namespace
}  // namespace tabulon
