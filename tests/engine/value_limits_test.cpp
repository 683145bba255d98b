// Values at and beyond the limits of their types: Val over long texts and huge numbers, date
// functions given numbers that are no dates, and stored reals too large for an integer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/scratch_folder.h"
#include "engine/catalog.h"
#include "engine/connection.h"
#include "engine/statement_reader.h"
#include "engine/value_text.h"

namespace tabulon::engine {
namespace {

namespace fs = std::filesystem;

// It owns its SQLite statement: a copy would finalize it twice.
static_assert(!std::is_copy_constructible_v<StatementReader> && !std::is_copy_assignable_v<StatementReader>);

class ValueLimits : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(create_work_database(dir_ / "w.mdb").is_ok());
        ASSERT_TRUE(c_.open_path(dir_ / "w.mdb").is_ok());
        ASSERT_TRUE(c_.execute("create table one (a long)").is_ok());
        ASSERT_TRUE(c_.execute("insert into one values (1)").is_ok());
    }
    void TearDown() override {
        c_.close();
    }
    // The value of a Jet expression, or the failure as "error: <message>".
    std::string value_of(const std::string& expression) {
        std::unique_ptr<TableReader> r;
        Status st = c_.open_query("select " + expression + " as v from one", r);
        Row row;
        bool has = false;
        if (st.is_ok()) st = r->next(row, has);
        if (!st.is_ok()) return "error: " + st.message();
        if (!has || row.empty()) return "no row";
        return row[0].is_null() ? "Null" : value_text(row[0], r->fields()[0]);
    }
    testing_support::ScratchFolder dir_{"tabulon-limits"};
    Connection c_;
};

TEST_F(ValueLimits, ValReadsTheLongestNumberAtTheStart) {
    const struct {
        std::string argument, value;
    } cases[] = {
        {"12abc", "12"},          {" 1 2 3", "123"},       {"-4.5e1x", "-45"},
        {"2e", "2"},              {"2e+", "2"},            {"+.5", "0.5"},
        {"5.", "5"},              {"abc", "0"},            {"-", "0"},
        {"", "0"},                {"1e400", "error: overflow"},
    };
    for (const auto& c : cases) EXPECT_EQ(value_of("Val('" + c.argument + "')"), c.value) << c.argument;
}

// A megabyte of text after the number: read in one pass (trying every shorter start of the
// text, one after another, would not finish).
TEST_F(ValueLimits, ValOfAVeryLongText) {
    EXPECT_EQ(value_of("Val('42" + std::string(1 << 20, 'x') + "')"), "42");
    EXPECT_EQ(value_of("Val('" + std::string(100000, '7') + "')"), "error: overflow");
}

TEST_F(ValueLimits, ANumberBeyondJetsDatesIsNoDate) {
    for (const char* number : {"1e300", "-1e300", "3000000", "-700000"}) {
        SCOPED_TRACE(number);
        EXPECT_NE(value_of(std::string("Weekday(") + number + ")").find("is not a date"),
                  std::string::npos);
        EXPECT_NE(value_of(std::string("Year(") + number + ")").find("is not a date"),
                  std::string::npos);
        EXPECT_EQ(value_of(std::string("DateDiff('s', 0, ") + number + ")"),
                  "error: DateDiff needs two dates");
    }
    EXPECT_EQ(value_of("Weekday(0)"), "7") << "1899-12-30 was a Saturday";
    EXPECT_EQ(value_of("Weekday(2958465)"), "6") << "9999-12-31 was a Friday";
    EXPECT_EQ(value_of("DateDiff('s', -657434, 2958465)"), "312413673600");
}

// Values SQLite keeps as reals in a Long column read back as reals unless they are whole numbers
// an integer holds.
TEST_F(ValueLimits, StoredRealsBeyondTheIntegerRangeStayReals) {
    ASSERT_TRUE(c_.execute("create table t (a long)").is_ok());
    ASSERT_TRUE(exec_sql(c_.handle(), "insert into t values (1e300), (-1e19), (9.2e18), (2.5)").is_ok());
    std::unique_ptr<TableReader> r;
    ASSERT_TRUE(c_.open_table("t", r).is_ok());
    std::vector<Value::Kind> kinds;
    std::vector<double> values;
    Row row;
    bool has = false;
    while (r->next(row, has).is_ok() && has) {
        kinds.push_back(row[0].kind());
        values.push_back(row[0].kind() == Value::Kind::integer ? double(row[0].as_integer())
                                                                : row[0].as_real());
    }
    EXPECT_EQ(kinds, (std::vector<Value::Kind>{Value::Kind::real, Value::Kind::real,
                                               Value::Kind::integer, Value::Kind::real}));
    EXPECT_EQ(values, (std::vector<double>{1e300, -1e19, 9.2e18, 2.5}));
}

}  // namespace
}  // namespace tabulon::engine
