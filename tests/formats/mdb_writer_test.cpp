// Databases written by the Jet 4 writer, read back value by value by our reader, by mdb-reader
// (npm) and by mdbtools, and compared with the reference database Jackcess made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/scratch_folder.h"
#include "formats/mdb/blank_database.h"
#include "formats/mdb/jet4_index_key.h"
#include "formats/mdb/jet4_writer.h"
#include "formats/mdb/mdb_reader.h"
#include "formats/support/mdb_oracles.h"
#include "formats/support/random_table.h"

namespace tabulon {
namespace {

using testing::RandomTable;
using testing::RandomTableShape;

// Reads the whole file as raw bytes, so that a test can compare it with the blank image or cut
// pages out of it at 4096-byte offsets.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test database starts as a copy of the blank Jet image and overwrites any earlier file of
// that name. The temporary ofstream is flushed and closed at the end of the statement, before the
// writer opens the path.
std::string new_blank(const testing_support::ScratchFolder& folder, const std::string& name) {
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary) << mdb::blank_jet_database_image();
    return path;
}

std::string hex(const std::string& bytes) { return testing::to_hex(bytes); }

// Compares what our reader gives back with the rows the shape generates.
void expect_our_reader_matches(const std::string& path, const std::string& table,
                               const RandomTableShape& shape) {
    // Reads the written table back through our own reader. The expected rows are never stored:
    // each one is generated again from the shape and its index.
    std::unique_ptr<TableReader> reader;
    ASSERT_TRUE(mdb::open_table(path, table, reader).is_ok());
    // Asserted before the loop so that indexing fields()[c] by the shape's column count cannot run
    // past either vector.
    ASSERT_EQ(reader->fields().size(), shape.fields.size());
    for (size_t c = 0; c < shape.fields.size(); ++c) {
        EXPECT_EQ(reader->fields()[c].name, shape.fields[c].name);
        EXPECT_EQ(reader->fields()[c].type, shape.fields[c].type);
        // Declared size is compared for Text columns only. Other types carry no size the test
        // sets.
        if (shape.fields[c].type == FieldType::Text) {
            EXPECT_EQ(reader->fields()[c].size, shape.fields[c].size);
        }
    }
    Row row;
    bool has_row = false;
    size_t n = 0, failures = 0;
    // The loop also stops at the first error status. That error then shows up only as a short
    // count in the check on n.
    while (reader->next(row, has_row).is_ok() && has_row) {
        // Row n is rebuilt from the shape, seed included. The comparison relies on random_row
        // giving the same row for the same shape and index.
        const Row expected = testing::random_row(shape, n);
        // At most 10 mismatches are reported, so one systematic fault cannot flood the log. Rows
        // are still counted to the end, so the row-count check stays exact.
        for (size_t c = 0; c < row.size() && failures < 10; ++c)
            if (!(row[c] == expected[c])) {
                ++failures;
                ADD_FAILURE() << "row " << n << " column " << shape.fields[c].name << ": wrote "
                              << testing::describe(expected[c]) << ", read "
                              << testing::describe(row[c]);
            }
        ++n;
    }
    EXPECT_EQ(n, shape.rows);
}

// Large tables are sampled: mdb-reader decodes every row, every 97th is compared.
void expect_mdb_reader_matches(const std::string& path, const std::string& table,
                               const RandomTableShape& shape) {
    // Without mdb-reader installed, this check passes silently.
    if (!testing::have_mdb_reader()) return;
    // Example: 100000 rows with stride 97 gives oracle rows for source rows 0, 97, 194, and so on,
    // which is (100000 + 96) / 97 = 1031 rows. Tables of 10000 rows or fewer are compared in full.
    const size_t stride = shape.rows > 10000 ? 97 : 1;
    std::vector<testing::OracleTable> oracle;
    std::string error;
    ASSERT_TRUE(testing::read_with_mdb_reader(path, oracle, error, stride)) << error;
    ASSERT_EQ(oracle.size(), 1u);
    EXPECT_EQ(oracle[0].name, table);
    ASSERT_EQ(oracle[0].rows.size(), (shape.rows + stride - 1) / stride);
    size_t failures = 0;
    for (size_t k = 0; k < oracle[0].rows.size() && failures < 10; ++k) {
        // The k-th oracle row stands for source row k * stride, and that row is regenerated for
        // the comparison.
        const size_t r = k * stride;
        const Row expected = testing::random_row(shape, r);
        for (size_t c = 0; c < expected.size(); ++c) {
            // mdb-reader 3.2 decodes negative dates linearly, not as Jet does (day, then time).
            if (shape.fields[c].type == FieldType::DateTime && !expected[c].is_null() &&
                expected[c].as_real() < 0)
                continue;
            if (!testing::oracle_matches(oracle[0].rows[k][c], expected[c], shape.fields[c].type)) {
                ++failures;
                ADD_FAILURE() << "mdb-reader row " << r << " column " << shape.fields[c].name
                              << ": wrote " << testing::describe(expected[c]) << ", it read "
                              << oracle[0].rows[k][c].substr(0, 80);
            }
        }
    }
}

void expect_mdbtools_matches(const std::string& path, const std::string& table,
                             const RandomTableShape& shape) {
    // Without mdbtools installed, this check passes silently.
    if (!testing::have_mdbtools()) return;
    int rc = 0;
    // The listing must be exactly the new table's name and a newline, so the blank must add no
    // other listed table.
    EXPECT_EQ(testing::run_command("mdb-tables -1 " + testing::shell_quote(path), rc), table + "\n");
    std::vector<std::vector<std::string>> rows;
    std::string error;
    ASSERT_TRUE(testing::read_with_mdb_export(path, table, rows, error)) << error;
    // Unlike the mdb-reader check, nothing is sampled here: every generated row is compared, the
    // 100000-row case included.
    ASSERT_EQ(rows.size(), shape.rows);
    size_t failures = 0;
    for (size_t r = 0; r < shape.rows && failures < 10; ++r) {
        const Row expected = testing::random_row(shape, r);
        ASSERT_EQ(rows[r].size(), expected.size()) << "row " << r;
        for (size_t c = 0; c < expected.size(); ++c)
            if (!testing::mdb_export_matches(rows[r][c], expected[c], shape.fields[c].type)) {
                ++failures;
                ADD_FAILURE() << "mdb-export row " << r << " column " << shape.fields[c].name
                              << ": wrote " << testing::describe(expected[c]) << ", it printed "
                              << rows[r][c].substr(0, 80);
            }
    }
}

TEST(MdbWriter, RandomTablesReadBackByEveryReader) {
    const testing_support::ScratchFolder folder("tabulon-mdb-writer");
    // Each case sets the size of the generated rows (row count, longest memo and OLE value, share
    // of Nulls) and the seed they come from.
    struct Case { const char* table; size_t rows; uint64_t seed; size_t max_memo; size_t max_ole; int null_percent; };
    const Case cases[] = {
        {"表一表二共有数", 400, 7, 9000, 12000, 10},  // long memos and OLE values over chained LVAL pages
        {"1_1", 3, 8, 100, 100, 100},                 // every value Null (Yes/No No)
        {"Results 2024", 100000, 9, 300, 200, 5},     // reference usage maps beyond page 511
    };
    // Each case writes its own file named after its seed, so the seeds must differ between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        RandomTableShape shape;
        shape.fields = testing::every_type_fields();
        shape.rows = c.rows;
        shape.seed = c.seed;
        shape.max_memo = c.max_memo;
        shape.max_ole = c.max_ole;
        shape.null_percent = c.null_percent;
        const std::string path =
            new_blank(folder, std::string("random-") + std::to_string(c.seed) + ".mdb");
        RandomTable rows(shape);
        const Status s = mdb::write_table(path, c.table, rows, 46000.25);
        ASSERT_TRUE(s.is_ok()) << s.to_string();
        // All three readers check the same file against the same regenerated rows. Our reader
        // comes first because it also checks names and types.
        expect_our_reader_matches(path, c.table, shape);
        expect_mdb_reader_matches(path, c.table, shape);
        expect_mdbtools_matches(path, c.table, shape);
    }
}

// 200 columns need a table definition over two pages (continuation page, as in
// jackcess-test2V2000.mdb); every reader finds every column and value.
TEST(MdbWriter, WideTableDefinitionOverSeveralPages) {
    const testing_support::ScratchFolder folder("tabulon-mdb-writer");
    RandomTableShape shape;
    for (int i = 0; i < 200; ++i) {
        // Column types cycle Long, Text, YesNo, Memo. The size 5 is checked only on the Text
        // columns.
        const FieldType types[] = {FieldType::Long, FieldType::Text, FieldType::YesNo, FieldType::Memo};
        shape.fields.push_back({"第" + std::to_string(i) + "列", types[i % 4], 5});
    }
    shape.rows = 30;
    shape.max_memo = 20;
    const std::string path = new_blank(folder, "wide.mdb");
    RandomTable rows(shape);
    const Status s = mdb::write_table(path, "宽表", rows, 46000.5);
    ASSERT_TRUE(s.is_ok()) << s.to_string();
    const std::string bytes = read_bytes(path);
    // Page 16 starts at byte 16 * 4096. Its bytes 4 to 7 must not be all zero, and the failure
    // message ties such zeros to a missing continuation page.
    EXPECT_NE(bytes.substr(16 * 4096 + 4, 4), std::string(4, '\0')) << "no continuation page";
    expect_our_reader_matches(path, "宽表", shape);
    expect_mdb_reader_matches(path, "宽表", shape);
    expect_mdbtools_matches(path, "宽表", shape);
}

// The reference table Jackcess wrote (Chinese name, every common type, a memo and an OLE value
// over two LVAL pages), copied by our writer: mdb-reader and mdb-schema see the same table.
TEST(MdbWriter, CopyOfTheReferenceTableLooksTheSame) {
    const testing_support::ScratchFolder folder("tabulon-mdb-writer");
    const std::string reference = testing::fixture_path("generated-jackcess-onetable-jet4.mdb");
    std::unique_ptr<TableReader> source;
    // The copy is written from what our reader returns for the reference table, so the comparison
    // covers both our reader and our writer.
    ASSERT_TRUE(mdb::open_table(reference, "结果表", source).is_ok());
    const std::string path = new_blank(folder, "copy.mdb");
    ASSERT_TRUE(mdb::write_table(path, "结果表", *source, 46000.5).is_ok());

    int rc = 0;
    // Keeps mdb-schema's output from its first CREATE TABLE onward, dropping whatever it prints
    // before. If that text is absent, find gives npos and substr throws std::out_of_range, which
    // fails the test.
    auto schema = [&](const std::string& file) {
        std::string text = testing::run_command(
            "mdb-schema -T 结果表 " + testing::shell_quote(file) + " 2>/dev/null", rc);
        return text.substr(text.find("CREATE TABLE"));
    };
    if (testing::have_mdbtools()) {
        EXPECT_EQ(schema(path), schema(reference));
    }
    if (testing::have_mdb_reader()) {
        // The dump script is found under TABULON_SOURCE_DIR, or under the current directory when
        // that variable is unset.
        const std::string dump = "node " + testing::shell_quote(std::string(std::getenv("TABULON_SOURCE_DIR") ? std::getenv("TABULON_SOURCE_DIR") : ".") +
                                                                "/tests/formats/support/mdb_reader_dump.mjs") + " ";
        const std::string theirs = testing::run_command(dump + testing::shell_quote(reference), rc);
        const std::string ours = testing::run_command(dump + testing::shell_quote(path), rc);
        // The two dumps are compared as whole texts, so row order and value formatting must match
        // as well as the values.
        EXPECT_EQ(ours, theirs);
    }
}

// The catalog after adding a table: the system rows of the Jet-made blank, the new table's row,
// its ACEs, and index entries in strictly increasing order that include the new table.
TEST(MdbWriter, CatalogEntersTheTableInBothIndexes) {
    const testing_support::ScratchFolder folder("tabulon-mdb-writer");
    const std::string path = new_blank(folder, "catalog.mdb");
    // A single Long column with a single row keeps the catalog change down to the new table
    // itself.
    MemoryTable rows({{"x", FieldType::Long}}, {{Value::integer(1)}});
    ASSERT_TRUE(mdb::write_table(path, "结果表", rows, 46000.5).is_ok());
    const std::string bytes = read_bytes(path);
    // Splits one index page into its entries. A bitmap of 453 bytes starting at byte 27 marks
    // entry ends: each set bit b closes the entry that began at start and opens the next one at
    // 0x1E0 + b.
    auto entries = [&](int page) {
        std::vector<std::string> out;
        const std::string p = bytes.substr(size_t(page) * 4096, 4096);
        size_t start = 0x1E0;
        for (size_t bit = 0; bit < 453 * 8; ++bit)
            if (static_cast<unsigned char>(p[27 + bit / 8]) >> (bit % 8) & 1) {
                out.push_back(p.substr(start, 0x1E0 + bit - start));
                start = 0x1E0 + bit;
            }
        return out;
    };
    const std::string name_key = "7f8f0000017fd095b91bda400100";  // ParentId Tables, "结果表"
    // Pages 7, 8 and 9 must hold exactly 9, 9 and 19 entries. std::string compares bytes as
    // unsigned char, so "strictly increasing" here means byte order with no duplicates.
    for (int page : {7, 8, 9}) {
        const auto e = entries(page);
        for (size_t i = 1; i < e.size(); ++i) EXPECT_LT(e[i - 1], e[i]) << "page " << page;
        EXPECT_EQ(e.size(), std::vector<size_t>({9, 9, 19})[size_t(page - 7)]) << "page " << page;
    }
    bool found = false;
    // The table's ParentIdName entry is the name key followed by the four bytes written after it.
    for (const std::string& e : entries(7)) found = found || hex(e) == name_key + "00000e08";
    EXPECT_TRUE(found) << "no ParentIdName entry for the table";
    found = false;
    // Page 8 must hold this exact entry. The failure message ties it to Id 16, the page of the
    // table definition.
    for (const std::string& e : entries(8)) found = found || hex(e) == "7f8000001000000e08";
    EXPECT_TRUE(found) << "no Id entry for the table (Id 16 = its TDEF page)";

    // The remaining checks read the system tables through mdb-export, so they run only where
    // mdbtools is installed.
    if (!testing::have_mdbtools()) return;
    int rc = 0;
    const std::string objects = testing::run_command(
        "mdb-export -H -d '|' -b hex " + testing::shell_quote(path) + " MSysObjects", rc);
    // Looks for the new object's row, with Id 16 and the quoted table name, in the pipe-separated
    // export.
    EXPECT_NE(objects.find("16|251658241|\"结果表\"|1|"), std::string::npos) << objects;
    const std::string aces = testing::run_command(
        "mdb-export -H -d '|' -b hex " + testing::shell_quote(path) + " MSysACEs", rc);
    // Three ACE rows must name object 16, each with its own hex value in the second field and the
    // same values in the last two fields.
    EXPECT_NE(aces.find("16|\"658E\"|1048575|0"), std::string::npos) << aces;
    EXPECT_NE(aces.find("16|\"648B\"|1048575|0"), std::string::npos) << aces;
    EXPECT_NE(aces.find("16|\"658B\"|1048575|0"), std::string::npos) << aces;
}

// Expected index keys in hex for the table names the program uses, plus Latin names with an
// umlaut, a hyphen and trailing blanks.
TEST(MdbWriter, TextKeysOfTheProgramsTableNames) {
    struct Case { const char* name; const char* key; };
    const Case cases[] = {
        {"表一", "7fda409f020100"},
        {"表二", "7fda409fa10100"},
        {"1_1", "7f382b03380100"},
        {"表一中不含表二数", "7fda409f029f3d9f1ca567da409fa1b6df0100"},
        {"表一表二共有数", "7fda409f02da409fa1a29db882b6df0100"},
        {"表二中不含表一数", "7fda409fa19f3d9f1ca567da409f02b6df0100"},
        {"去完全重复", "7fa4f2ace3a290e3bdaa5a0100"},
        {"去所选重复结果", "7fa4f2b3a9e1f3e3bdaa5ad095b91b0100"},
        {"高级查询", "7fecddd069b964ddc00100"},
        {"结果表", "7fd095b91bda400100"},
        {"Umsätze", "7f6f606b4a6d7851010202021300"},
        {"a-b", "7f4a4c01010101800b068200"},
        {"Tables  ", "7f6d4a4c5e516b0100"},
    };
    for (const Case& c : cases) {
        std::string key;
        ASSERT_TRUE(mdb::text_key(c.name, key).is_ok()) << c.name;
        EXPECT_EQ(hex(key), c.key) << c.name;
    }
    std::string key;
    // Kana get no key and the status is unsupported rather than an error, the same refusal that
    // RefusesWhatJetCannotHold expects for a kana table name.
    EXPECT_EQ(mdb::text_key("テーブル", key).code(), Status::Code::unsupported);
}

// As Jet converts on insert: numbers into text columns, numeric text into number columns.
TEST(MdbWriter, ConvertsNumbersAndTextLikeJet) {
    const testing_support::ScratchFolder folder("tabulon-mdb-writer");
    const std::string path = new_blank(folder, "convert.mdb");
    MemoryTable rows({{"t", FieldType::Text, 20}, {"n", FieldType::Long}, {"d", FieldType::Double}},
                     {{Value::integer(42), Value::text("7"), Value::text("0.1")},
                      {Value::real(0.1), Value::real(8.0), Value::integer(3)}});
    ASSERT_TRUE(mdb::write_table(path, "t", rows, 46000.5).is_ok());
    std::unique_ptr<TableReader> reader;
    ASSERT_TRUE(mdb::open_table(path, "t", reader).is_ok());
    Row row;
    bool has_row = false;
    ASSERT_TRUE(reader->next(row, has_row).is_ok() && has_row);
    // Integer 42 into Text reads back as "42", text "7" into Long as integer 7, and text "0.1"
    // into Double as real 0.1.
    EXPECT_EQ(row, (Row{Value::text("42"), Value::integer(7), Value::real(0.1)}));
    ASSERT_TRUE(reader->next(row, has_row).is_ok() && has_row);
    // Real 0.1 into Text reads back as "0.1", real 8.0 into Long as integer 8, and integer 3 into
    // Double as real 3.
    EXPECT_EQ(row, (Row{Value::text("0.1"), Value::integer(8), Value::real(3)}));
}

// Beyond Jet's limits the writer refuses with a message and leaves the blank as it was.
TEST(MdbWriter, RefusesWhatJetCannotHold) {
    const testing_support::ScratchFolder folder("tabulon-mdb-writer");
    const std::string long_chinese(255 * 3, '\0');
    std::string wide;
    // Each value is 255 characters and fits its 255-character column, so across the nine columns
    // only the row's total size can trip the 4060 limit.
    for (int i = 0; i < 255; ++i) wide += "表";
    // Columns c0 to c255 make 256 columns, one more than the 255 the message must name.
    std::vector<Field> many(256, Field{"c", FieldType::Long});
    for (size_t i = 0; i < many.size(); ++i) many[i].name = "c" + std::to_string(i);
    std::vector<Field> nine_wide;
    for (int i = 0; i < 9; ++i) nine_wide.push_back({"t" + std::to_string(i), FieldType::Text, 255});
    struct Case {
        const char* what;
        std::string table;
        std::vector<Field> fields;
        Row row;
        Status::Code code;
        const char* words;
    };
    const Case cases[] = {
        {"text longer than its column", "t", {{"名称", FieldType::Text, 3}}, {Value::text("四个字符")},
         Status::Code::limit_exceeded, "名称"},
        {"row over 4060 bytes", "t", nine_wide, Row(9, Value::text(wide)),
         Status::Code::limit_exceeded, "4060"},
        {"256 columns", "t", many, Row(256, Value::integer(1)), Status::Code::limit_exceeded, "255"},
        {"binary over 255 bytes", "t", {{"b", FieldType::Binary}}, {Value::blob(std::string(256, 'x'))},
         Status::Code::limit_exceeded, "255"},
        {"byte out of range", "t", {{"b", FieldType::Byte}}, {Value::integer(300)},
         Status::Code::invalid_argument, "range"},
        {"bad GUID", "t", {{"g", FieldType::Guid}}, {Value::text("not a guid")},
         Status::Code::invalid_argument, "GUID"},
        {"repeated column", "t", {{"A", FieldType::Long}, {"a", FieldType::Long}}, Row(2),
         Status::Code::invalid_argument, "twice"},
        {"dot in table name", "a.b", {{"x", FieldType::Long}}, Row(1), Status::Code::invalid_argument, "a.b"},
        {"table name of 65 characters", std::string(65, 'n'), {{"x", FieldType::Long}}, Row(1),
         Status::Code::limit_exceeded, "64"},
        {"kana in table name", "テーブル", {{"x", FieldType::Long}}, Row(1), Status::Code::unsupported,
         "テーブル"},
    };
    for (const Case& c : cases) {
        // Every case reuses the same file name. new_blank puts the blank image back first, so each
        // refusal is checked against a fresh blank.
        const std::string path = new_blank(folder, "refused.mdb");
        MemoryTable rows(c.fields, {c.row});
        const Status s = mdb::write_table(path, c.table, rows, 46000.5);
        EXPECT_EQ(s.code(), c.code) << c.what << ": " << s.to_string();
        // The status must both carry the expected code and mention the offending name or limit.
        EXPECT_NE(s.message().find(c.words), std::string::npos) << c.what << ": " << s.message();
        // A refused write must leave the target byte for byte identical to the blank image.
        EXPECT_EQ(read_bytes(path), mdb::blank_jet_database_image()) << c.what;
        // Any other file in the folder whose name starts with "refused.mdb" fails the test, for
        // example a work file that was left behind.
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
            EXPECT_TRUE(entry.path() == path || entry.path().filename().string().rfind("refused.mdb", 0) != 0)
                << c.what << ": " << entry.path() << " left beside the target";
    }
}

}  // namespace
}  // namespace tabulon
