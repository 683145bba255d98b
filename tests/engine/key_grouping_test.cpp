// The in-memory grouping of a text key steps aside, writing nothing, for rows it cannot hold as
// they are (a value of another kind than its column's, stored there by another program) or
// for more rows than its memory bound; SQLite then groups them, and the table is the same.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <string>

#include "common/scratch_folder.h"
#include "engine/connection.h"
#include "engine/execute.h"
#include "engine/key_grouping.h"
#include "engine/parser.h"

namespace tabulon::engine {
namespace {

class KeyGrouping : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(create_work_database(dir_ / "w.mdb").is_ok());
        ASSERT_TRUE(c_.open_path(dir_ / "w.mdb").is_ok());
        for (const char* sql : {"create table h (k varchar(20), n long)",
                                "insert into h values ('b', 4), ('A', 2), ('a', 3), (null, 5), ('B', 1)"})
            ASSERT_TRUE(c_.execute(sql).is_ok()) << sql;
    }

    // The table as CSV-like lines, in stored order.
    std::string dump(const std::string& table) {
        std::unique_ptr<TableReader> reader;
        EXPECT_TRUE(c_.open_table(table, reader).is_ok());
        std::string out;
        Row row;
        bool has_row = true;
        while (reader && reader->next(row, has_row).is_ok() && has_row) {
            for (size_t i = 0; i < row.size(); ++i) {
                const Value& v = row[i];
                out += i ? "," : "";
                out += v.is_null() ? "Null"
                       : v.kind() == Value::Kind::integer ? std::to_string(v.as_integer())
                       : v.kind() == Value::Kind::real    ? std::to_string(v.as_real())
                                                          : v.as_text();
            }
            out += "\n";
        }
        return out;
    }

    // The grouping into `into` by the statement as written, and by SQLite (a Having makes it).
    void expect_same_as_sqlite(const std::string& into) {
        const std::string select = "select Min(n) as lo, Count(*) as c into ";
        ASSERT_TRUE(c_.execute(select + into + " from h group by k").is_ok());
        ASSERT_TRUE(c_.execute(select + into + "_sqlite from h group by k having Count(*) > 0").is_ok());
        EXPECT_EQ(dump(into), dump(into + "_sqlite"));
    }

    testing_support::ScratchFolder dir_{"tabulon-grouping"};
    Connection c_;
};

TEST_F(KeyGrouping, ValuesOfAnotherKindThanTheColumnsAreGroupedBySqlite) {
    expect_same_as_sqlite("plain");
    EXPECT_EQ(dump("plain"), "5,1\n2,2\n1,2\n");
    const struct {
        const char* stored;
        const char* table;
    } cases[] = {
        {"INSERT INTO h VALUES ('a', 2.5)", "real_value"},
        {"INSERT INTO h VALUES ('a', 'x')", "text_value"},
        {"INSERT INTO h VALUES (x'41', 1)", "blob_key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_EQ(sqlite3_exec(c_.handle(), c.stored, nullptr, nullptr, nullptr), SQLITE_OK);
        expect_same_as_sqlite(c.table);
        ASSERT_EQ(sqlite3_exec(c_.handle(), "DELETE FROM h WHERE rowid = (SELECT max(rowid) FROM h)",
                               nullptr, nullptr, nullptr), SQLITE_OK);
    }
    EXPECT_EQ(dump("real_value"), "5,1\n2,3\n1,2\n");
}

TEST_F(KeyGrouping, RowsBeyondItsMemoryAreLeftToSqliteWithNothingWritten) {
    Statement st;
    ASSERT_TRUE(parse_statement("select Min(n) as lo into g from h group by k", st).is_ok());
    ASSERT_TRUE(sqlite3_exec(c_.handle(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK);
    ExecContext ctx(c_.handle(), nullptr);
    Translator tr(ctx.catalog, nullptr);
    SelectSql q;
    ASSERT_TRUE(tr.select(*st.select, nullptr, q).is_ok());
    ASSERT_TRUE(create_table_sql(ctx, "g", q.fields).is_ok());
    for (const size_t most_bytes : {size_t(0), size_t(100)}) {
        bool done = true;
        ASSERT_TRUE(group_by_key_in_memory(ctx, *st.select, q, "g", done, most_bytes).is_ok());
        EXPECT_FALSE(done) << most_bytes;
    }
    bool done = false;
    ASSERT_TRUE(group_by_key_in_memory(ctx, *st.select, q, "g", done).is_ok());
    EXPECT_TRUE(done);
    ASSERT_TRUE(sqlite3_exec(c_.handle(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK);
    EXPECT_EQ(dump("g"), "5\n2\n1\n");
}

}  // namespace
}  // namespace tabulon::engine
