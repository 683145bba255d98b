// Typing a worksheet's cells into a table: names with and without a header row, the type of
// each column from all its values, Text renderings of mixed columns, the used range.
#include <gtest/gtest.h>

#include "formats/sheet/cell_values.h"
#include "formats/column_names.h"
#include "formats/sheet/sheet_table.h"
#include "formats/support/excel_read_support.h"

namespace tabulon::sheet {
namespace {

using testing::names_of;
using testing::row_text;
using testing::TableDump;
using testing::types_of;

// Cell builders: numbers and dates carry their value in the double (a date as an OLE day),
// booleans as 1.0 or 0.0, and text in the string.
Cell num(uint32_t column, double v) { return Cell{column, CellKind::number, v, {}}; }
Cell txt(uint32_t column, std::string v) { return Cell{column, CellKind::text, 0, std::move(v)}; }
Cell boolean(uint32_t column, bool v) { return Cell{column, CellKind::boolean, v ? 1.0 : 0.0, {}}; }
Cell date(uint32_t column, double ole) { return Cell{column, CellKind::date, ole, {}}; }

// Rows held in memory; counts rewinds so the two passes are visible.
class MemoryCells : public CellSource {
public:
    // rewinds is optional. When it is given, every rewind adds one to it, so a test can see how
    // many passes were made.
    explicit MemoryCells(std::vector<SheetRow> rows, int* rewinds = nullptr)
        : rows_(std::move(rows)), rewinds_(rewinds) {}
    Status rewind() override {
        at_ = 0;
        if (rewinds_) ++*rewinds_;
        return Status::ok();
    }
    // Hands out the stored rows in order. After the last row it reports has_row false until the
    // next rewind.
    Status next_row(SheetRow& row, bool& has_row) override {
        has_row = at_ < rows_.size();
        if (has_row) row = rows_[at_++];
        return Status::ok();
    }

private:
    std::vector<SheetRow> rows_;
    size_t at_ = 0;
    int* rewinds_;
};

// Opens the table over rows held in memory and reads it all into a dump. A failed open is recorded
// as a test failure and leaves the dump empty.
TableDump typed(std::vector<SheetRow> rows, bool header, bool imex = false) {
    std::unique_ptr<TableReader> table;
    Status status = open_sheet_table(std::make_unique<MemoryCells>(std::move(rows)),
                                     SheetOptions{header, imex}, table);
    EXPECT_TRUE(status.is_ok()) << status.to_string();
    TableDump dump;
    if (table) {
        EXPECT_TRUE(testing::read_all(*table, dump).is_ok());
    }
    return dump;
}

// One "a|b"-style line per row, so a whole table compares as a vector of strings.
std::vector<std::string> texts(const TableDump& dump) {
    std::vector<std::string> out;
    for (const Row& row : dump.rows) out.push_back(row_text(row));
    return out;
}

// The header row holds text in both columns, and the data rows below hold text and numbers.
const std::vector<SheetRow> kTitledSheet = {
    {0, {txt(0, "姓名"), txt(1, "电话")}},
    {1, {txt(0, "张三"), num(1, 13800138000)}},
    {2, {txt(0, "李四"), num(1, 2)}},
};

TEST(SheetTable, WithoutHeaderTheFirstRowIsDataUnderF1F2) {
    TableDump dump = typed(kTitledSheet, false, true);
    EXPECT_EQ(names_of(dump), "F1|F2");
    EXPECT_EQ(types_of(dump), "Text|Text");  // "电话" makes column two mixed
    // With no header row the header cells are data, so 13800138000 appears in full among the Text
    // values.
    EXPECT_EQ(texts(dump), (std::vector<std::string>{"姓名|电话", "张三|13800138000", "李四|2"}));
}

TEST(SheetTable, WithHeaderTheFirstRowNamesTheColumns) {
    TableDump dump = typed(kTitledSheet, true);
    EXPECT_EQ(names_of(dump), "姓名|电话");
    // With the header taken out, column two holds only numbers and becomes Double.
    EXPECT_EQ(types_of(dump), "Text|Double");
    EXPECT_EQ(texts(dump), (std::vector<std::string>{"张三|13800138000", "李四|2"}));
}

TEST(SheetTable, ColumnTypeComesFromEveryValueOfTheColumn) {
    const double day = ole_from_civil(2024, 2, 29);
    // Every column is decided by all 40 rows. "late" is numeric until its last row, and "long"
    // gets a 256-character text only in row 40.
    std::vector<SheetRow> rows = {{0, {txt(0, "n"), txt(1, "d"), txt(2, "b"), txt(3, "t"),
                                       txt(4, "long"), txt(5, "late"), txt(6, "none")}}};
    for (uint32_t i = 1; i <= 40; ++i) {
        rows.push_back({i, {num(0, i), date(1, day + i), boolean(2, i % 2), txt(3, "x"),
                            txt(4, i == 40 ? std::string(256, 'a') : "b"),
                            i == 40 ? txt(5, "text at the end") : num(5, i)}});
    }
    TableDump dump = typed(rows, true);
    // The single late text makes "late" Text, and the 256-character value makes "long" Memo.
    // "none" has a header and no values, so it stays Text.
    EXPECT_EQ(types_of(dump), "Double|Date/Time|Yes/No|Text|Memo|Text|Text");
    ASSERT_EQ(dump.rows.size(), 40u);
    EXPECT_EQ(dump.rows[0][0], Value::real(1));
    EXPECT_EQ(dump.rows[0][1], Value::real(day + 1));
    // True reads back as -1 and false as 0.
    EXPECT_EQ(dump.rows[0][2], Value::integer(-1));
    EXPECT_EQ(dump.rows[1][2], Value::integer(0));
    // A number in a column typed Text is given as its text, "1".
    EXPECT_EQ(dump.rows[0][5], Value::text("1"));
    EXPECT_TRUE(dump.rows[0][6].is_null());
}

TEST(SheetTable, MixedColumnsReadAsTextWithOrWithoutImex) {
    const std::vector<SheetRow> rows = {
        {0, {num(0, 1.5)}},
        {1, {date(0, ole_from_civil(2024, 1, 2))}},
        {2, {date(0, ole_from_civil(2024, 1, 2, 13, 5, 9))}},
        {3, {boolean(0, true)}},
        {4, {txt(0, "00123")}},
        {5, {num(0, 1e20)}},
        {6, {date(0, 0.75)}},
    };
    // A mixed column is typed Text with imex either off or on, and its renderings are the same
    // both ways.
    for (bool imex : {false, true}) {
        TableDump dump = typed(rows, false, imex);
        EXPECT_EQ(types_of(dump), "Text");
        // A date with a zero fraction prints as the day alone, and a value under one day, such as
        // 0.75, as the time alone.
        EXPECT_EQ(texts(dump),
                  (std::vector<std::string>{"1.5", "2024-01-02", "2024-01-02 13:05:09", "TRUE",
                                            "00123", "1e+20", "18:00:00"}));
    }
}

TEST(SheetTable, TableCoversTheUsedRangeWithEmptyRowsInside) {
    // Values at B3, D3, B4, D7, C9 (0-based rows 2..8, columns 1..3).
    const std::vector<SheetRow> rows = {
        {1, {Cell{0, CellKind::empty, 0, {}}}},      // a styled blank row before the data
        {2, {txt(1, "a"), txt(3, "b")}},
        {3, {num(1, 1)}},
        {6, {num(3, 2), txt(9, "")}},                // empty text is no value
        {8, {num(2, 3)}},
    };
    // The first row with a value (row 2) is the header, and its columns 1 to 3 span the table. C3
    // has no header, so the middle column is named F2. Rows 3 to 8 give six data rows; missing
    // rows 4, 5 and 7 become all-Null rows, and the empty-kind cell and the empty text do not
    // widen the range.
    TableDump dump = typed(rows, true);
    EXPECT_EQ(names_of(dump), "a|F2|b");
    EXPECT_EQ(types_of(dump), "Double|Double|Double");
    EXPECT_EQ(texts(dump), (std::vector<std::string>{"1|-|-", "-|-|-", "-|-|-", "-|-|2",
                                                     "-|-|-", "-|3|-"}));
}

TEST(SheetTable, EmptySheetsAndHeaderOnlySheets) {
    // Even an empty sheet gives one Text column named F1, with no rows.
    TableDump empty = typed({}, true);
    EXPECT_EQ(names_of(empty), "F1");
    EXPECT_EQ(types_of(empty), "Text");
    EXPECT_TRUE(empty.rows.empty());

    // Headers starting at column C still give two columns and no F-named column before them, so
    // the range starts at the first cell.
    TableDump header_only = typed({{4, {txt(2, "甲"), txt(3, "乙")}}}, true);
    EXPECT_EQ(names_of(header_only), "甲|乙");
    EXPECT_TRUE(header_only.rows.empty());

    // Without a header row, a sheet of one cell gives one data row.
    TableDump one_row = typed({{4, {txt(2, "甲")}}}, false);
    EXPECT_EQ(texts(one_row), std::vector<std::string>{"甲"});
}

TEST(SheetTable, ReadsTheSheetTwiceAndStreamsTheSecondPass) {
    int rewinds = 0;
    std::vector<SheetRow> rows;
    for (uint32_t i = 0; i < 1000; ++i) rows.push_back({i, {num(0, i)}});
    std::unique_ptr<TableReader> table;
    ASSERT_TRUE(open_sheet_table(std::make_unique<MemoryCells>(rows, &rewinds),
                                 SheetOptions{false, false}, table));
    // The count is already 1 once open returns, so the typing pass and the rewind happen inside
    // open_sheet_table. Reading the rows afterwards adds no further rewind.
    EXPECT_EQ(rewinds, 1);
    TableDump dump;
    ASSERT_TRUE(testing::read_all(*table, dump));
    EXPECT_EQ(dump.rows.size(), 1000u);
    EXPECT_EQ(dump.rows[999][0], Value::real(999));
}

struct NamesCase {
    const char* what;
    std::vector<std::optional<std::string>> header;
    std::vector<std::string> names;
};

TEST(ColumnNames, EmptyRepeatedAndUnfitNames) {
    const std::vector<NamesCase> cases = {
        {"empty cells get their column's F-number", {"a", std::nullopt, "c"}, {"a", "F2", "c"}},
        {"repeats, in any letter case, too", {"Name", "name", "NAME"}, {"Name", "F2", "F3"}},
        {"a header F2 keeps its name", {"F2", std::nullopt}, {"F2", "F2_2"}},
        {"dots and brackets as Jet has them", {"a.b", "x[1]!", "`q`"}, {"a#b", "x(1)_", "_q_"}},
        {"blanks around are dropped", {"  金额  ", "   "}, {"金额", "F2"}},
        {"cut to 64 characters", {std::string(70, 'x')}, {std::string(64, 'x')}},
    };
    // Each header's cells are turned into names together, so repeats are seen across the whole
    // row.
    for (const NamesCase& c : cases) EXPECT_EQ(header_column_names(c.header), c.names) << c.what;
}

TEST(CellValues, ExcelSerialsAndIsoTextsAsOleDays) {
    // The 1900 system counts serial 61 as 1900-03-01. In the 1904 system, serial 1 is 1904-01-02.
    // A serial below 1 stays a bare time.
    EXPECT_EQ(excel_serial_to_ole(45351, false), ole_from_civil(2024, 2, 29));
    EXPECT_EQ(excel_serial_to_ole(15.5, false), ole_from_civil(1900, 1, 15, 12));
    EXPECT_EQ(excel_serial_to_ole(1, false), ole_from_civil(1900, 1, 1));
    EXPECT_EQ(excel_serial_to_ole(61, false), ole_from_civil(1900, 3, 1));
    EXPECT_EQ(excel_serial_to_ole(0.25, false), 0.25);
    EXPECT_EQ(excel_serial_to_ole(1, true), ole_from_civil(1904, 1, 2));
    double ole = 0;
    ASSERT_TRUE(parse_iso_datetime("2024-07-01T18:00:00Z", ole));
    EXPECT_EQ(ole, ole_from_civil(2024, 7, 1, 18));
    ASSERT_TRUE(parse_iso_datetime("1850-01-01", ole));
    EXPECT_EQ(format_ole_date(ole), "1850-01-01");
    EXPECT_FALSE(parse_iso_datetime("2024/01/01", ole));
    EXPECT_FALSE(parse_iso_datetime("2024-13-01", ole));
    // 59.6 seconds rounds up to midnight of the next day, and a time of exactly midnight prints as
    // the date alone.
    EXPECT_EQ(format_ole_date(ole_from_civil(2024, 1, 1, 23, 59, 59.6)), "2024-01-02");
}

TEST(CellValues, NumbersAsShortestText) {
    const std::vector<std::pair<double, std::string>> cases = {
        {1, "1"},          {0.1, "0.1"},        {-0.25, "-0.25"},   {123456789012, "123456789012"},
        {1e20, "1e+20"},   {1.5e-7, "1.5e-07"}, {-0.0, "0"},        {0.1 + 0.2, "0.30000000000000004"},
    };
    // -0.0 prints as "0". 0.1 + 0.2 needs 17 significant digits to give back the same double.
    for (const auto& [value, text] : cases) EXPECT_EQ(format_number(value), text) << text;
}

}  // namespace
}  // namespace tabulon::sheet
