// Reading Access fixtures made by other programs, checked against mdb-reader and by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "common/scratch_folder.h"
#include "formats/byte_source.h"
#include "formats/mdb/jet_header.h"
#include "formats/mdb/mdb_reader.h"
#include "formats/mdb/page_reader.h"
#include "formats/support/excel_read_support.h"
#include "formats/support/mdb_oracles.h"

namespace tabulon {
namespace {

using testing::fixture_path;

// Drains a reader by calling next until it clears has_row. The single Row object is reused, and
// each filled row is copied into the result; the call that reports no row adds nothing.
std::vector<Row> read_all(TableReader& reader) {
    std::vector<Row> rows;
    Row row;
    bool has_row = true;
    while (true) {
        EXPECT_TRUE(reader.next(row, has_row).is_ok());
        if (!has_row) break;
        rows.push_back(row);
    }
    return rows;
}

// Loads a fixture into a pointer-like handle to its bytes. Callers that patch the bytes copy them
// first with *load(...). A failed read is recorded as a test failure, but the empty handle is
// still returned.
mdb::FileBytes load(const std::string& name) {
    mdb::FileBytes bytes;
    EXPECT_TRUE(mdb::read_file_bytes(fixture_path(name), bytes).is_ok()) << name;
    return bytes;
}

// These fixtures come from several writers and cover Jet 3 and Jet 4 files, an empty database and
// a GBK-encoded one.
const char* const kFixtures[] = {
    "generated-jackcess-onetable-jet4.mdb", "jackcess-adox_jet4.mdb",
    "jackcess-empty.mdb", "jackcess-test2V2000.mdb", "jackcess-testUnicodeCompV2003.mdb",
    "jackcess-testV1997.mdb", "ucanaccess-charsetGBK.mdb",
};

// For each fixture, the table list, column names, row count and every cell are compared with what
// mdb-reader produces. The test is skipped when node or mdb-reader cannot be run.
TEST(MdbReader, FixturesReadAsMdbReaderReadsThem) {
    if (!testing::have_mdb_reader()) GTEST_SKIP() << "node or mdb-reader missing";
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        std::vector<testing::OracleTable> oracle;
        std::string error;
        ASSERT_TRUE(testing::read_with_mdb_reader(fixture_path(name), oracle, error)) << error;
        std::vector<std::string> tables;
        ASSERT_TRUE(mdb::list_tables(fixture_path(name), tables).is_ok());
        // The counts must match before indexing, because the loop below walks both lists in
        // parallel by position.
        ASSERT_EQ(tables.size(), oracle.size());
        // mdb-reader decodes Jet 3 text only as code page 1252; the GBK file is checked below.
        const bool gbk = std::strstr(name, "GBK") != nullptr;
        for (size_t t = 0; t < oracle.size(); ++t) {
            // Names are compared by position, so our catalog order must equal mdb-reader's.
            EXPECT_EQ(tables[t], oracle[t].name);
            std::unique_ptr<TableReader> reader;
            ASSERT_TRUE(mdb::open_table(fixture_path(name), oracle[t].name, reader).is_ok());
            const auto& fields = reader->fields();
            ASSERT_EQ(fields.size(), oracle[t].columns.size());
            for (size_t c = 0; c < fields.size(); ++c)
                EXPECT_EQ(fields[c].name, oracle[t].columns[c].name);
            const auto rows = read_all(*reader);
            ASSERT_EQ(rows.size(), oracle[t].rows.size()) << oracle[t].name;
            for (size_t r = 0; r < rows.size(); ++r)
                for (size_t c = 0; c < fields.size(); ++c) {
                    // Only text columns of the GBK file are skipped. Its numbers and other types
                    // are still compared.
                    if (gbk && fields[c].type == FieldType::Text) continue;
                    // oracle_matches uses the field type to compare mdb-reader's printed value
                    // with our Value, and the message prints both sides.
                    EXPECT_TRUE(testing::oracle_matches(oracle[t].rows[r][c], rows[r][c],
                                                        fields[c].type))
                        << oracle[t].name << " row " << r << " column " << fields[c].name
                        << ": mdb-reader " << oracle[t].rows[r][c] << ", ours "
                        << testing::describe(rows[r][c]);
                }
        }
    }
}

// A size of 0 in a case means the size is not checked. Only text columns give a size to compare.
TEST(MdbReader, TypesAndSizesOfEveryColumnKind) {
    struct Case { const char* file; const char* table; const char* column; FieldType type; int size; };
    const Case cases[] = {
        {"jackcess-testV1997.mdb", "Table1", "A", FieldType::Text, 50},
        {"jackcess-testV1997.mdb", "Table1", "B", FieldType::Text, 100},
        {"jackcess-testV1997.mdb", "Table1", "C", FieldType::Byte, 0},
        {"jackcess-testV1997.mdb", "Table1", "D", FieldType::Integer, 0},
        {"jackcess-testV1997.mdb", "Table1", "E", FieldType::Long, 0},
        {"jackcess-testV1997.mdb", "Table1", "F", FieldType::Double, 0},
        {"jackcess-testV1997.mdb", "Table1", "G", FieldType::DateTime, 0},
        {"jackcess-testV1997.mdb", "Table1", "H", FieldType::Currency, 0},
        {"jackcess-testV1997.mdb", "Table1", "I", FieldType::YesNo, 0},
        {"jackcess-testV1997.mdb", "Table4", "data", FieldType::Guid, 0},
        {"generated-jackcess-onetable-jet4.mdb", "结果表", "txt", FieldType::Text, 50},
        {"generated-jackcess-onetable-jet4.mdb", "结果表", "memo", FieldType::Memo, 0},
        {"generated-jackcess-onetable-jet4.mdb", "结果表", "ole", FieldType::OleObject, 0},
        {"generated-jackcess-onetable-jet4.mdb", "结果表", "guid", FieldType::Guid, 0},
        {"jackcess-testUnicodeCompV2003.mdb", "Table", "Unicode", FieldType::Text, 255},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TableReader> reader;
        ASSERT_TRUE(mdb::open_table(fixture_path(c.file), c.table, reader).is_ok()) << c.file;
        // found makes a misspelt or missing column fail the test, instead of passing with no
        // comparison.
        bool found = false;
        for (const Field& f : reader->fields())
            if (f.name == c.column) {
                found = true;
                EXPECT_EQ(f.type, c.type) << c.file << " " << c.column;
                if (c.size) {
                    EXPECT_EQ(f.size, c.size) << c.file << " " << c.column;
                }
            }
        EXPECT_TRUE(found) << c.column;
    }
}

// Columns are addressed by position, not name, so a change in column order shows up here.
TEST(MdbReader, ExactValuesOfTheReferenceTable) {
    std::unique_ptr<TableReader> reader;
    ASSERT_TRUE(mdb::open_table(fixture_path("generated-jackcess-onetable-jet4.mdb"), "结果表",
                                reader).is_ok());
    const auto rows = read_all(*reader);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], Value::text("hello"));
    EXPECT_EQ(rows[0][4], Value::real(12.34));
    // The date column is read as a real number, not as text.
    EXPECT_EQ(rows[0][5], Value::real(25569));
    // The yes/no column reads as the integer -1 here and as 0 in the third row.
    EXPECT_EQ(rows[0][6], Value::integer(-1));
    EXPECT_EQ(rows[0][7], Value::blob(std::string("\x01\x02\x03")));
    EXPECT_EQ(rows[0][8], Value::text("{6B29FC40-CA47-1067-B31D-00DD010662DA}"));
    EXPECT_EQ(rows[1][0], Value::text("中文文本"));
    // as_text().size() counts bytes: a 3000-byte memo here and a 5000-byte OLE value below.
    EXPECT_EQ(rows[1][1].as_text().size(), 3000u);
    EXPECT_EQ(rows[1][4], Value::real(-5));
    EXPECT_EQ(rows[1][7].as_text().size(), 5000u);
    EXPECT_TRUE(rows[1][8].is_null());
    EXPECT_TRUE(rows[2][0].is_null());
    EXPECT_EQ(rows[2][6], Value::integer(0));
}

// The second call reuses the same vector, so the empty result also shows that list_tables does not
// keep the names from the first call.
TEST(MdbReader, Jet3TableNamesInCatalogOrder) {
    std::vector<std::string> tables;
    ASSERT_TRUE(mdb::list_tables(fixture_path("jackcess-testV1997.mdb"), tables).is_ok());
    EXPECT_EQ(tables, (std::vector<std::string>{"Table1", "Table2", "Table3", "Table4"}));
    ASSERT_TRUE(mdb::list_tables(fixture_path("jackcess-empty.mdb"), tables).is_ok());
    EXPECT_TRUE(tables.empty());
}

// Jet 3 text is in the writer's ANSI code page. Page 0 declares 1252 with the General sort on
// any machine, so double-byte text reads as code page 936 and other text as 1252; a file that
// declares another code page with its own sort order is read by that code page.
TEST(MdbReader, Jet3TextByCodePage) {
    std::unique_ptr<TableReader> reader;
    ASSERT_TRUE(mdb::open_table(fixture_path("ucanaccess-charsetGBK.mdb"), "table1", reader).is_ok());
    auto rows = read_all(*reader);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value::integer(2));
    EXPECT_EQ(rows[0][1], Value::text("GBK编码"));

    // Each case declares a code page and sort order on page 0. Its stored bytes go into a 9-byte
    // text value of Table1, and the decoded text is checked.
    struct Case { uint16_t code_page; uint16_t sort; std::string stored; std::string expected; };
    const Case cases[] = {
        {1252, 0x409, "caf\xE9 \xFC" "ber", "café über"},
        {1252, 0x40C, "\xE4\xE4kk\xF6si\xE4", "ääkkösiä"},
        {1251, 0x419, "\xCC\xE8\xF0", "Мир"},
        {0, 0x409, "\xB1\xED\xD2\xBB", "表一"},
    };
    for (const Case& c : cases) {
        // Each case patches a fresh copy, so a change from one case cannot leak into the next.
        auto bytes = std::make_shared<std::string>(*load("jackcess-testV1997.mdb"));
        // Page 0: declare the code page and sort order.
        auto* page = reinterpret_cast<unsigned char*>(bytes->data());
        // The block after 0x18 is stored under RC4. Applying the same key once reveals it, and
        // applying it a second time after patching restores the stored form, because RC4 is an XOR
        // stream.
        mdb::rc4_apply("\xC7\xDA\x39\x6B", page + 0x18, 126);
        // Both values are written low byte first, at 0x3C/0x3D for the code page and 0x3A/0x3B for
        // the sort order.
        page[0x3C] = c.code_page & 0xFF;
        page[0x3D] = c.code_page >> 8;
        page[0x3A] = c.sort & 0xFF;
        page[0x3B] = c.sort >> 8;
        mdb::rc4_apply("\xC7\xDA\x39\x6B", page + 0x18, 126);
        // Replace "hijklmnop" of Table1 by the stored bytes, padded with spaces.
        const auto at = bytes->find("hijklmnop");
        ASSERT_NE(at, std::string::npos);
        std::string stored = c.stored;
        // The replacement must fit the original 9 bytes and is padded with spaces to exactly 9, so
        // the row's layout is unchanged.
        ASSERT_LE(stored.size(), 9u);
        stored.resize(9, ' ');
        bytes->replace(at, 9, stored);
        std::string expected = c.expected;
        // The expected text gets one space for each padding byte. For example, "Мир" is stored in
        // 3 bytes, so it gains 6 spaces.
        expected.resize(expected.size() + (9 - c.stored.size()), ' ');

        // This overload reads from memory and uses the given name only in messages.
        ASSERT_TRUE(mdb::open_table(bytes, "western.mdb", "Table1", reader).is_ok());
        rows = read_all(*reader);
        ASSERT_EQ(rows.size(), 2u);
        // The second row's second column is the value whose bytes were replaced.
        EXPECT_EQ(rows[1][1], Value::text(expected)) << c.code_page;
    }
}

TEST(MdbReader, RefusalsNameTheFileAndTheProblem) {
    const auto good = load("jackcess-adox_jet4.mdb");
    // Each variant copies the good file into a new string, so every case damages the bytes
    // independently.
    auto patched = [&](auto change) {
        auto bytes = std::make_shared<std::string>(*good);
        change(*bytes);
        return mdb::FileBytes(bytes);
    };
    // Decodes the 128-byte block at 0x18 with the same RC4 key, sets one byte, and re-encodes it.
    auto set_block_byte = [](std::string& b, int offset, unsigned char value) {
        auto* page = reinterpret_cast<unsigned char*>(b.data());
        mdb::rc4_apply("\xC7\xDA\x39\x6B", page + 0x18, 128);
        page[offset] = value;
        mdb::rc4_apply("\xC7\xDA\x39\x6B", page + 0x18, 128);
    };
    struct Case { const char* what; mdb::FileBytes bytes; Status::Code code; const char* words; };
    const Case cases[] = {
        {"empty", std::make_shared<std::string>(), Status::Code::corrupt, "too short"},
        {"text file", std::make_shared<std::string>(std::string(9000, 'x')), Status::Code::corrupt,
         "not an Access database"},
        {"truncated", patched([](std::string& b) { b.resize(b.size() - 1000); }),
         Status::Code::corrupt, "damaged"},
        {"catalog page wiped", patched([](std::string& b) { std::fill(b.begin() + 8192, b.begin() + 12288, '\0'); }),
         Status::Code::corrupt, "damaged"},
        {"unknown version", patched([](std::string& b) { b[0x14] = 9; }),
         Status::Code::unsupported, "version"},
        {"encoded pages", patched([&](std::string& b) { set_block_byte(b, 0x3E, 0x5A); }),
         Status::Code::unsupported, "encrypted"},
        {"password", patched([&](std::string& b) { set_block_byte(b, 0x42, 0x41); }),
         Status::Code::unsupported, "password"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> tables;
        // The file name passed here must appear in every refusal message, along with a word naming
        // the problem.
        const Status s = mdb::list_tables(c.bytes, "坏.mdb", tables);
        EXPECT_EQ(s.code(), c.code) << c.what << ": " << s.to_string();
        EXPECT_NE(s.message().find("坏.mdb"), std::string::npos) << c.what;
        EXPECT_NE(s.message().find(c.words), std::string::npos) << c.what << ": " << s.message();
    }
    std::unique_ptr<TableReader> reader;
    // A missing table is not_found, and the message names it.
    Status s = mdb::open_table(fixture_path("jackcess-testV1997.mdb"), "Table9", reader);
    EXPECT_EQ(s.code(), Status::Code::not_found);
    EXPECT_NE(s.message().find("Table9"), std::string::npos);
    // The system catalog exists in the file but is not opened as a user table.
    s = mdb::open_table(fixture_path("jackcess-testV1997.mdb"), "MSysObjects", reader);
    EXPECT_EQ(s.code(), Status::Code::not_found) << "system tables are not user tables";
    // An unreadable path also gives not_found, rather than corrupt.
    s = mdb::open_table("/nonexistent/x.mdb", "t", reader);
    EXPECT_EQ(s.code(), Status::Code::not_found);
}

// "table1" opens the table listed as "Table1".
TEST(MdbReader, TableNamesCompareWithoutCase) {
    std::unique_ptr<TableReader> reader;
    EXPECT_TRUE(mdb::open_table(fixture_path("jackcess-testV1997.mdb"), "table1", reader).is_ok());
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

// Damaged files end in a refusal or in rows, never in a crash or a hang: bytes of the catalog,
// table definitions and data pages overwritten at random (same seed every run).
TEST(MdbReader, SurvivesDamagedPages) {
    // Jet 3 and Jet 4 files are both included, so both page sizes are damaged.
    const char* const files[] = {"jackcess-testV1997.mdb", "generated-jackcess-onetable-jet4.mdb",
                                 "jackcess-test2V2000.mdb"};
    // A fixed seed and linear congruential step make each run damage the same bytes. The returned
    // value is taken from the state's high bits.
    uint64_t state = 12345;
    auto next = [&]() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    };
    for (const char* name : files) {
        mdb::FileBytes original;
        ASSERT_TRUE(mdb::read_file_bytes(testing::fixture_path(name), original).is_ok());
        // Byte 0x14 selects the page size: 0 gives 2048, anything else gives 4096.
        const size_t page_size = original->at(0x14) == 0 ? 2048 : 4096;
        const size_t pages = original->size() / page_size;
        for (int round = 0; round < 200; ++round) {
            auto bytes = std::make_shared<std::string>(*original);
            // Damage never touches page 0, because the page is chosen from 1 to pages - 1.
            const size_t page = 1 + next() % (pages - 1);
            // 24 random offsets inside the chosen page get random byte values.
            for (int k = 0; k < 24; ++k) (*bytes)[page * page_size + next() % page_size] = char(next());
            std::vector<std::string> tables;
            // A refusal at any stage is an acceptable outcome. Only a crash or a hang would fail
            // the test.
            if (!mdb::list_tables(bytes, name, tables).is_ok()) continue;
            for (const std::string& t : tables) {
                std::unique_ptr<TableReader> reader;
                if (!mdb::open_table(bytes, name, t, reader).is_ok()) continue;
                Row row;
                bool has_row = true;
                // The row cap ends the loop even if a damaged table keeps reporting more rows.
                for (int n = 0; n < 100000 && has_row; ++n)
                    if (!reader->next(row, has_row).is_ok()) break;
            }
        }
    }
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

// The data pages (type 1) whose rows belong to the catalog's table definition on page 2.
std::vector<size_t> catalog_row_pages(const std::string& bytes, size_t page_size) {
    // Every page from 3 to the last whole page is scanned, and the first three pages are skipped.
    std::vector<size_t> pages;
    for (size_t page = 3; (page + 1) * page_size <= bytes.size(); ++page) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + page * page_size;
        // The owner is a little-endian 32-bit value at bytes 4 to 7. The top byte is widened to
        // uint32_t first, so shifting it by 24 cannot overflow int.
        const uint32_t owner = p[4] | p[5] << 8 | p[6] << 16 | uint32_t(p[7]) << 24;
        if (p[0] == 0x01 && owner == 2) pages.push_back(page);
    }
    return pages;
}

// A catalog whose rows cannot be read once listed as an empty database, and the import went on
// as if it were one. Every catalog lists itself, so one that does not is refused; the file is
// read both from memory and page by page from disk.
TEST(MdbReader, ACatalogWithoutReadableRowsIsRefusedNotListedAsEmpty) {
    const testing_support::ScratchFolder folder("tabulon-mdb-garbage");
    const std::string dir = folder.path().string();
    for (const char* name : {"jackcess-adox_jet4.mdb", "jackcess-testV1997.mdb"}) {
        const std::string good = *load(name);
        const size_t page_size = good[0x14] == 0 ? 2048 : 4096;
        const std::vector<size_t> pages = catalog_row_pages(good, page_size);
        ASSERT_FALSE(pages.empty()) << name;
        // The 16-bit row count sits at byte 8 of a 2048-byte page and at byte 12 of a 4096-byte
        // page.
        const size_t count_at = page_size == 2048 ? 8 : 12;
        // no_rows only zeroes each catalog page's row count. garbage overwrites everything from
        // the count to the page's end with pseudo-random bytes.
        std::string no_rows = good, garbage = good;
        uint32_t state = 99;
        for (size_t page : pages) {
            no_rows[page * page_size + count_at] = 0;
            no_rows[page * page_size + count_at + 1] = 0;
            for (size_t i = count_at; i < page_size; ++i)
                garbage[page * page_size + i] = char((state = state * 1103515245u + 12345u) >> 16);
        }
        for (const auto& [what, bytes] : {std::pair{"no rows", no_rows}, std::pair{"garbage", garbage}}) {
            SCOPED_TRACE(std::string(name) + ", " + what);
            const std::string path = dir + "/catalog.mdb";
            // The same bytes are also written to disk, so that the path-based reader, which reads
            // page by page, is tested too.
            testing::write_file(path, bytes);
            std::vector<std::string> tables;
            // Both the in-memory read and the read from disk must give corrupt, with a message
            // saying the catalog.mdb is damaged.
            for (const Status& status : {mdb::list_tables(std::make_shared<std::string>(bytes), "catalog.mdb", tables),
                                         mdb::list_tables(path, tables)}) {
                EXPECT_EQ(status.code(), Status::Code::corrupt) << status.to_string();
                EXPECT_NE(status.message().find("catalog.mdb is damaged"), std::string::npos)
                    << status.message();
            }
        }
    }
}

// Pages come whole and right after the cache has turned over; none past the end.
TEST(MdbPageReader, ReadsPagesOnDemandAndRefusesPagesPastTheEnd) {
    // Each of the 300 pages is marked by its first byte. char(page) wraps past 255, and the check
    // compares uint8_t values, so the wrap matches.
    std::string bytes(4096 * 300, '\0');
    for (size_t page = 0; page < 300; ++page) bytes[page * 4096] = char(page);
    mdb::PageReader pages(memory_source(bytes, "p.mdb"), 4096);
    EXPECT_EQ(pages.page_count(), 300u);
    // The second round reads every page again after the first round has passed through all 300.
    for (size_t round = 0; round < 2; ++round)
        for (size_t page = 0; page < 300; ++page) {
            mdb::PageBytes got;
            ASSERT_TRUE(pages.page(page, got));
            ASSERT_EQ(got->size(), 4096u);
            EXPECT_EQ(uint8_t((*got)[0]), uint8_t(page));
        }
    mdb::PageBytes none;
    // Pages are numbered 0 to 299, so page 300 is past the end and is refused as corrupt.
    EXPECT_EQ(pages.page(300, none).code(), Status::Code::corrupt);
}

}  // namespace
}  // namespace tabulon
