// De-duplication on several fields together and on cleaned values: the grouping statement, and
// runs on data with blanks, full-width digits and letters in another case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dedupe/dedupe_import.h"
#include "dedupe/dedupe_runs.h"
#include "dedupe/dedupe_tables.h"
#include "dedupe/first_record_query.h"
#include "dedupe/support/dedupe_fixture.h"
#include "exchange/import_table.h"
#include "exchange/table_columns.h"
#include "formats/encoding.h"

namespace tabulon::dedupe {
namespace {

using testing::ScratchRun;
using workdb::EngineKind;

// A written text file in UTF-8: the text exports write GB18030.
std::string written_text(const std::string& path) {
    std::string text;
    EXPECT_TRUE(decode_to_utf8(testing::file_bytes(path), "GB18030", text).is_ok()) << path;
    return text;
}

TEST(SeveralFields, TheGroupingTakesEveryFieldBracketed) {
    EXPECT_EQ(first_record_statements(std::vector<std::string>{"客户", "电话 号", "a]b"}, "id"),
              (std::vector<std::string>{
                  "alter table 去所选重复 add id int identity(1,1)",
                  "select min(ID) as ID into 临时1 from 去所选重复 group by [客户],[电话 号],[a]]b]",
                  "select * into 去所选重复结果 from 去所选重复 where ID in(select ID from 临时1)",
                  "alter table 去所选重复结果 drop column id",
              }));
    EXPECT_EQ(first_record_statements(std::vector<std::string>{"F1"}, "id"), first_record_statements("F1", "id"));
}

// Table one of a comparison page: a name, a telephone number and a mark telling the rows
// apart. Row 1 and row 6 are equal in name and number; rows 2 and 5 only with blanks or
// full-width digits left aside.
class SeveralFieldsRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(run_.path("表一.csv"), std::ios::binary)
            << "张三,１３８,甲\r\n\" 张三 \",138,乙\r\n张三,139,丙\r\n李四,138,丁\r\n张三,138,戊\r\n张三,１３８,己\r\n";
        ASSERT_TRUE(exchange::import_text_table("表一", "3", run_.path("表一.csv"), "", {}).import.is_ok());
    }
    ScratchRun run_;
};

TEST_F(SeveralFieldsRun, RecordsRepeatedInAllFieldsTogetherGoTheFirstStays) {
    const std::vector<std::string> name_and_number = {"F1", "F2"};
    struct Case {
        std::vector<std::string> fields;
        TextCleanup cleanup;
        std::vector<std::string> kept;
        std::vector<std::string> removed;
    } cases[] = {
        {{"F1"}, {}, {"甲", "乙", "丁"}, {"丙", "戊", "己"}},
        {name_and_number, {}, {"甲", "乙", "丙", "丁", "戊"}, {"己"}},
        {name_and_number, {true, false}, {"甲", "乙", "丙", "丁"}, {"戊", "己"}},
        {name_and_number, {false, true}, {"甲", "乙", "丙", "丁"}, {"戊", "己"}},
        {name_and_number, {true, true}, {"甲", "丙", "丁"}, {"乙", "戊", "己"}},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(round));
        const std::string target = run_.path("结果" + std::to_string(++round) + ".csv");
        const DedupeOutcome outcome = dedupe_table_one(c.fields, c.cleanup, target, {});
        ASSERT_TRUE(outcome.written()) << outcome.status.to_string();
        EXPECT_EQ(outcome.rows_read, 6);
        EXPECT_EQ(outcome.rows_removed, int64_t(c.removed.size()));
        const std::string written = written_text(target);
        for (const std::string& mark : c.kept) EXPECT_NE(written.find(mark), std::string::npos) << mark;
        for (const std::string& mark : c.removed) EXPECT_EQ(written.find(mark), std::string::npos) << mark;
        // The kept rows keep their values, blanks and full-width digits included; no cleaned
        // copy reaches the result.
        EXPECT_NE(written.find("１３８"), std::string::npos);
        EXPECT_EQ(written.find("净键"), std::string::npos) << written;
    }
}

TEST(SeveralFields, FullRecordsMatchOnCleanedValuesInEveryColumn) {
    ScratchRun run;
    const std::string source = run.path("来源.mdb");
    // Equal to the first record: row 2 with blanks and another letter case, row 3 with a
    // full-width digit, row 4 with both.
    ASSERT_TRUE(testing::write_source(source, "数据", {"名", "号"},
                                      {{"ab", "1"}, {" AB ", "1"}, {"ab", "１"}, {"　Ab", "１"}, {"cd", "2"}})
                    .is_ok());
    struct Case {
        TextCleanup cleanup;
        int64_t removed;
        bool blanks_kept;  // " AB " still written
    } cases[] = {
        {{}, 0, true},
        {{true, false}, 2, false},
        {{false, true}, 1, true},
        {{true, true}, 3, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(round));
        const std::string target = run.path("完全" + std::to_string(++round) + ".csv");
        const DedupeOutcome outcome = remove_full_duplicates({source, "数据", true}, target, {}, c.cleanup);
        ASSERT_TRUE(outcome.written()) << outcome.status.to_string();
        EXPECT_EQ(outcome.rows_read, 5);
        EXPECT_EQ(outcome.rows_removed, c.removed);
        const std::string written = written_text(target);
        EXPECT_EQ(written.find(" AB ") != std::string::npos, c.blanks_kept) << written;
        EXPECT_NE(written.find("cd"), std::string::npos);
        EXPECT_EQ(written.find("净键"), std::string::npos) << written;
    }
}

}  // namespace
}  // namespace tabulon::dedupe
