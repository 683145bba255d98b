// Column names holding "]", blanks or punctuation through every statement the advanced pages
// build from them, each run by the engine: the select list and a condition row of a query, a
// delete's condition row, a column type change, and results saved under such file names.

#include <gtest/gtest.h>

#include "advanced/loading.h"
#include "advanced/operations.h"
#include "advanced/support/read_back.h"
#include "advanced/support/work_folder.h"
#include "engine/bracketed_name.h"

namespace tabulon::advanced {
namespace {

using advanced_test::TextRows;
using advanced_test::WorkFolder;
using Outcome = OperationResult::Outcome;

struct AwkwardName {
    const char* column;
    const char* target;  // the saved file's name
};

const AwkwardName kNames[] = {
    {"a]b", "结果(1).csv"},
    {"]", "it's.csv"},
    {"单]价 (元)", "a;b.csv"},
    {"x]]y", "x]1.xls"},
    {"12", "[z].csv"},
};

class AwkwardColumnNames : public ::testing::Test {
protected:
    // 1_1 with the awkward column holding 1, 2, 3 beside F2 "a", "b", "c".
    void load(const std::string& column) {
        std::string error;
        ASSERT_TRUE(folder.make_table("1_1", engine::bracketed(column) + " long, F2 varchar",
                                      {"1, 'a'", "2, 'b'", "3, 'c'"}, error))
            << error;
    }
    TextRows saved(const std::string& path, const std::string& sheet) {
        TextRows rows;
        std::string error;
        EXPECT_TRUE(advanced_test::read_back(path, sheet, rows, error)) << error;
        return rows;
    }
    WorkFolder folder;
};

TEST_F(AwkwardColumnNames, QueryDeleteAndTypeChangeRunWithTheNameAsItIs) {
    for (const AwkwardName& n : kNames) {
        SCOPED_TRACE(n.column);
        folder.clean();
        load(n.column);

        const QueryRequest query{{std::string("1_1.") + n.column, "1_1.F2"},
                                 {"1_1"},
                                 {{{"", "1_1", n.column, ">", "1"}}, false},
                                 folder.file(n.target)};
        const OperationResult queried = advanced_query(query, nullptr);
        ASSERT_EQ(queried.outcome, Outcome::saved) << queried.statement << ": " << queried.status.to_string();
        EXPECT_EQ(saved(query.target, kQueryTable),
                  (TextRows{{n.column, "F2"}, {"2", "b"}, {"3", "c"}}));

        const std::vector<Status> changed = change_column_types("1_1", {{n.column, "双精度型数字"}}, nullptr);
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_TRUE(changed[0].is_ok()) << changed[0].to_string();
        std::vector<Field> fields;
        ASSERT_TRUE(loaded_table_fields("1_1", fields).is_ok());
        EXPECT_EQ(fields[0].type, FieldType::Double);

        const DeleteRequest remove{"1_1", {"1_1"}, {{{"", "1_1", n.column, "=", "2"}}, false},
                                   folder.file(std::string("剩下 ") + n.target)};
        const OperationResult removed = advanced_delete(remove, nullptr);
        ASSERT_EQ(removed.outcome, Outcome::saved) << removed.statement << ": " << removed.status.to_string();
        const TextRows rest = saved(remove.target, "1_1");
        ASSERT_EQ(rest.size(), 3u);
        EXPECT_EQ(rest[1][1], "a");
        EXPECT_EQ(rest[2][1], "c");
    }
}

// The row-number column and its index are added once; a later run finds them there, which is
// no failure. A table the database does not hold is.
TEST_F(AwkwardColumnNames, RowNumbersPassOverOnlyWhatAnEarlierRunAdded) {
    load("a]b");
    engine::Connection connection;
    ASSERT_TRUE(connection.open(workdb::work_connection_string(kAdvancedEngine, workdb::kWorkBase)).is_ok());
    EXPECT_TRUE(prepare_row_numbers(connection, {"1_1"}).is_ok());
    EXPECT_TRUE(prepare_row_numbers(connection, {"1_1"}).is_ok()) << "the second run";
    const Status missing = prepare_row_numbers(connection, {"1_1", "2_1"});
    EXPECT_EQ(missing.code(), Status::Code::not_found) << missing.to_string();
    EXPECT_NE(missing.message().find("2_1"), std::string::npos) << missing.to_string();
    connection.close();

    const QueryRequest query{{"1_1.F2", "2_1.F2"}, {"1_1", "2_1"}, {{}, true}, folder.file("结果.csv")};
    const OperationResult result = advanced_query(query, nullptr);
    EXPECT_EQ(result.outcome, Outcome::refused);
    EXPECT_EQ(result.status.code(), Status::Code::not_found) << result.status.to_string();
    EXPECT_TRUE(result.statement.empty()) << "stopped before the query: " << result.statement;
}

}  // namespace
}  // namespace tabulon::advanced
