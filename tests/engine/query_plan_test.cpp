// The comparison statements must run as a SQLite expert would write them: the correlated
// Not In as an anti-join probing the other table's key index, the cross product with a WHERE as
// an index join. A translation that loses the index turns seconds into hours on large tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/scratch_folder.h"
#include "engine/connection.h"

namespace tabulon::engine {
namespace {

namespace fs = std::filesystem;

std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

class QueryPlan : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(create_work_database(dir_ / "w.mdb").is_ok());
        ASSERT_TRUE(c_.open_path(dir_ / "w.mdb").is_ok());
        for (const char* sql : {"create table 表一 (F1 varchar, F2 varchar)",
                                "create table 表二 (F1 varchar, F2 varchar, F3 varchar)",
                                "create index idx1 on 表一(F1)", "create index idx2 on 表二(F3)"})
            ASSERT_TRUE(c_.execute(sql).is_ok()) << sql;
    }
    void TearDown() override { c_.close(); }
    std::string plan(const std::string& sql) {
        std::vector<std::string> lines;
        Status st = c_.query_plan(sql, lines);
        EXPECT_TRUE(st.is_ok()) << st.to_string();
        return join(lines);
    }
    testing_support::ScratchFolder dir_{"tabulon-plan"};
    Connection c_;
};

TEST_F(QueryPlan, CorrelatedNotInProbesTheKeyIndex) {
    const std::string p = plan(
        "select 表一.F1,表一.F2 into 表一中不含表二数 from 表一 where ([表一]![F1] not in ( select "
        "[表二]![F3] from 表二 where ([表一]![F1]=[表二]![F3])))");
    EXPECT_NE(p.find("SEARCH 表二 USING COVERING INDEX idx2@表二 (F3=?)"), std::string::npos) << p;
    EXPECT_EQ(p.find("SCAN 表二"), std::string::npos) << p;
    EXPECT_EQ(p.find("LIST SUBQUERY"), std::string::npos) << p;
}

TEST_F(QueryPlan, TableTwoWithoutOneProbesTableOnesIndex) {
    const std::string p = plan(
        "select 表二.F1,表二.F3 into 表二中不含表一数 from 表二 where ([表二]![F3] not in ( select "
        "[表一]![F1] from 表一 where ([表一]![F1]=[表二]![F3])))");
    EXPECT_NE(p.find("SEARCH 表一 USING COVERING INDEX idx1@表一 (F1=?)"), std::string::npos) << p;
}

TEST_F(QueryPlan, CommonRowsIsAnIndexJoin) {
    const std::string p =
        plan("select 表一.F1,表二.F2 into 表一表二共有数 from 表一,表二 where ([表一]![F1]=[表二]![F3])");
    EXPECT_NE(p.find("SEARCH"), std::string::npos) << p;
    EXPECT_NE(p.find("INDEX idx"), std::string::npos) << p;
    EXPECT_EQ(p.find("AUTOMATIC"), std::string::npos) << p;
}

// Row numbers given to tables stored in order are their rowids: the advanced pages' positional
// join and the first-record query's In look rows up by rowid, with no index of their own.
TEST_F(QueryPlan, RowNumbersJoinByRowidAndTheirInListIsReadAsASet) {
    for (const char* sql : {"insert into 表一 values ('a', 'b'), ('c', 'd')",
                            "insert into 表二 values ('a', 'b', 'c')",
                            "alter table 表一 add access_临时id int identity(1,1)",
                            "alter table 表二 add access_临时id int identity(1,1)",
                            "create index idx3 on 表一(access_临时id)",
                            "create index idx4 on 表二(access_临时id)",
                            "select min(access_临时id) as ID into 临时1 from 表一 group by F2"})
        ASSERT_TRUE(c_.execute(sql).is_ok()) << sql;
    const std::string joined = plan(
        "select [表一].F1, [表二].F2 into 高级查询 from 表一 left join 表二 on "
        "[表一].access_临时id = [表二].access_临时id");
    EXPECT_NE(joined.find("SEARCH 表二 USING INTEGER PRIMARY KEY (rowid=?)"), std::string::npos)
        << joined;
    // The list of numbers is read into a set once: no b-tree of it is built, and the rows are
    // read in order.
    const std::string in = plan(
        "select * into 去所选重复结果 from 表一 where access_临时id in(select ID from 临时1)");
    EXPECT_EQ(in.find("LIST SUBQUERY"), std::string::npos) << in;
    EXPECT_NE(in.find("SCAN 表一"), std::string::npos) << in;
    // Where the subquery names the outer row, it stays SQLite's own.
    const std::string correlated = plan(
        "select * into 去所选重复结果 from 表一 where access_临时id in(select ID from 临时1 "
        "where ID = 表一.access_临时id)");
    EXPECT_NE(correlated.find("CORRELATED"), std::string::npos) << correlated;
}

// Grouping on a text: sorted (by a folded key) when no index begins with it, read in the order
// of an index that does, in any letter case of the names.
TEST_F(QueryPlan, GroupingSortsOnlyWhereNoIndexGivesTheOrder) {
    struct Case {
        const char* statement;
        bool sorts;
    };
    const Case cases[] = {
        {"select Count(*) as n into 分组 from 表一 group by F1", false},
        {"select Count(*) as n into 分组 from 表一 group by [表一]![f1]", false},
        {"select Count(*) as n, Min(F1) as lo into 分组 from 表一 group by F2", true},
        {"select Count(*) as n into 分组 from 表二 group by F1", true},
    };
    for (const Case& c : cases) {
        const std::string p = plan(c.statement);
        EXPECT_EQ(p.find("TEMP B-TREE FOR GROUP BY") != std::string::npos, c.sorts) << c.statement << "\n" << p;
    }
}

}  // namespace
}  // namespace tabulon::engine
