// A counter column added to a table another program made: whatever the table's own schema text
// holds (table constraints after its columns), the file stays readable to the engine and to
// SQLite itself, the rows are numbered 1 … n, new rows go on counting, and the table keeps its
// constraints.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "common/scratch_folder.h"
#include "engine/catalog.h"
#include "engine/connection.h"

namespace tabulon::engine {
namespace {

namespace fs = std::filesystem;

// Opens the file with SQLite alone, as another program would.
class RawDatabase {
public:
    explicit RawDatabase(const fs::path& path) {
        if (sqlite3_open_v2(path.string().c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path;
    }
    ~RawDatabase() { sqlite3_close(db_); }
    Status exec(const std::string& sql) { return exec_sql(db_, sql); }
    // The rows of a query, one line each with its values comma-separated, or the failure.
    std::string rows(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return std::string("error: ") + sqlite3_errmsg(db_);
        std::string out;
        int code = SQLITE_ROW;
        while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                out += (i ? "," : "") + std::string(text ? text : "NULL");
            }
            out += "\n";
        }
        if (code != SQLITE_DONE) out += std::string("error: ") + sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

struct Shape {
    const char* name;
    const char* create;     // the table as another program made it
    const char* refused;    // a row its constraint refuses, before and after the counter
};

const Shape kShapes[] = {
    {"plain columns", "create table t (a TEXT, b INTEGER)", nullptr},
    {"a column constraint last", "create table t (a TEXT, b INTEGER CHECK (b > 0))",
     "insert into t (a, b) values ('z', -1)"},
    {"UNIQUE after the columns", "create table t (a TEXT, b INTEGER, UNIQUE(a))",
     "insert into t (a, b) values ('x', 9)"},
    {"CHECK after the columns", "create table t (a TEXT, b INTEGER, CHECK (b > 0))",
     "insert into t (a, b) values ('z', -1)"},
    {"FOREIGN KEY after the columns",
     "create table t (a TEXT, b INTEGER, FOREIGN KEY (b) REFERENCES k(id))",
     "insert into t (a, b) values ('z', 99)"},
    {"a named constraint of two columns",
     "create table t (a TEXT, b INTEGER, CONSTRAINT u UNIQUE(a, b))",
     "insert into t (a, b) values ('x', 1)"},
    {"a closing parenthesis in a comment",
     "create table t (a TEXT, b INTEGER, UNIQUE(a) /* ) */)", "insert into t (a, b) values ('x', 9)"},
};

TEST(RowidCounter, AddedToAnyTableKeepsTheFileReadableAndTheConstraints) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        testing_support::ScratchFolder dir("tabulon-counter");
        const fs::path path = dir / "u.db";
        ASSERT_TRUE(create_work_database(path).is_ok());
        {
            RawDatabase raw(path);
            ASSERT_TRUE(raw.exec("create table k (id INTEGER PRIMARY KEY)").is_ok());
            ASSERT_TRUE(raw.exec("insert into k values (1), (2), (3)").is_ok());
            ASSERT_TRUE(raw.exec(shape.create).is_ok());
            ASSERT_TRUE(raw.exec("insert into t values ('x', 1), ('y', 2), ('w', 3)").is_ok());
        }
        {
            Connection c;
            ASSERT_TRUE(c.open_path(path, Durability::kept).is_ok());
            const Status added = c.execute("alter table t add column id counter");
            ASSERT_TRUE(added.is_ok()) << added.message();
            const Status inserted = c.execute("insert into t (a, b) values ('v', 2)");
            EXPECT_TRUE(inserted.is_ok()) << inserted.message();
        }
        RawDatabase raw(path);
        EXPECT_EQ(raw.rows("PRAGMA integrity_check"), "ok\n");
        EXPECT_EQ(raw.rows("select a, b, id from t order by id"), "x,1,1\ny,2,2\nw,3,3\nv,2,4\n");
        if (shape.refused) {
            ASSERT_TRUE(raw.exec("PRAGMA foreign_keys=ON").is_ok());
            EXPECT_FALSE(raw.exec(shape.refused).is_ok()) << "the constraint was lost";
        }
        Connection again;
        ASSERT_TRUE(again.open_path(path, Durability::kept).is_ok());
        std::vector<Field> fields;
        ASSERT_TRUE(again.table_fields("t", fields).is_ok());
        ASSERT_EQ(fields.size(), 3u);
        EXPECT_EQ(fields[2].name, "id");
        EXPECT_EQ(fields[2].type, FieldType::Long);
        EXPECT_TRUE(fields[2].counter);
    }
}

}  // namespace
}  // namespace tabulon::engine
