// The de-duplication statements as text: the first-record query and both export families, for
// every target kind and both engines.
#include <gtest/gtest.h>

#include "dedupe/dedupe_exports.h"
#include "dedupe/first_record_query.h"

namespace tabulon::dedupe {
namespace {

using workdb::EngineKind;

// The query adds a counter column, keeps the lowest counter of each group of equal field values in
// 临时1, copies only those rows into the result table and drops the counter again. The grouped field
// is bracketed because its name holds a blank.
TEST(FirstRecordQuery, StatementsAreTheDesignedOnesWithTheFieldBracketed) {
    EXPECT_EQ(first_record_statements("客户 名称", "id"),
              (std::vector<std::string>{
                  "alter table 去所选重复 add id int identity(1,1)",
                  "select min(ID) as ID into 临时1 from 去所选重复 group by [客户 名称]",
                  "select * into 去所选重复结果 from 去所选重复 where ID in(select ID from 临时1)",
                  "alter table 去所选重复结果 drop column id",
              }));
}

// Each case lists source column names and the counter expected. A name equal to id in any letter
// case moves the counter on to the next free numbered name, so {"Id","id_1","ID_2"} passes id,
// id_1 and id_2 to reach id_3, while "idx" does not collide.
TEST(FirstRecordQuery, CounterAvoidsASourceColumnNamedIdInAnyCase) {
    const struct {
        std::vector<std::string> names;
        std::string counter;
    } cases[] = {
        {{"F1", "F2"}, "id"},
        {{"ID", "F2"}, "id_1"},
        {{"Id", "id_1", "ID_2"}, "id_3"},
        {{"idx", "编号"}, "id"},
    };
    for (const auto& c : cases) {
        std::vector<Field> fields;
        for (const std::string& n : c.names) fields.push_back(Field{n});
        // The first source name labels a failing case in the output.
        EXPECT_EQ(counter_column(fields), c.counter) << c.names.front();
    }
    // A counter other than id must appear both in the min() select and in the final drop, so
    // statements 1 and 3 are checked for it.
    EXPECT_EQ(first_record_statements("F1", "id_1")[1],
              "select min(id_1) as id_1 into 临时1 from 去所选重复 group by [F1]");
    EXPECT_EQ(first_record_statements("F1", "id_1")[3], "alter table 去所选重复结果 drop column id_1");
}

// One table drives both export families: the full family writes the distinct rows of 去完全重复 and the
// field family copies 去所选重复结果. Each is called with the engine, the file kind and a path built from
// that kind.
TEST(DedupeExports, StatementsByFamilyEngineAndKind) {
    using StatementFor = std::string (*)(EngineKind, const std::string&, const std::string&);
    // Both functions share one signature, so a plain function pointer picks the family for each
    // case and also names it in the failure message through a comparison with full.
    const StatementFor full = full_export_statement, field = field_export_statement;
    // An empty statement is expected where a kind has no export for that engine, as doc under jet.
    // Under ace, doc gets the Excel 12.0 clause, and xlsx gets it under either engine. Text
    // clauses name the folder with a trailing slash, dBase clauses name it without one, and both
    // then give the bare file name.
    const struct {
        StatementFor family;
        EngineKind mode;
        std::string kind;
        std::string statement;
    } cases[] = {
        {full, EngineKind::ace, "xlsx", "select distinct * into [Excel 12.0;DATABASE=/d/out/结果.xlsx].[去完全重复] from 去完全重复"},
        {full, EngineKind::ace, "csv", "select distinct * into [Text;DATABASE=/d/out/].结果.csv FROM  去完全重复"},
        {full, EngineKind::ace, "doc", "select distinct * into [Excel 12.0;DATABASE=/d/out/结果.doc].[去完全重复] from 去完全重复"},
        {full, EngineKind::jet, "xls", "select distinct * into [Excel 8.0;DATABASE=/d/out/结果.xls].[去完全重复] from 去完全重复"},
        {full, EngineKind::jet, "mdb", "select distinct * into [;DATABASE=/d/out/结果.mdb].去完全重复 FROM 去完全重复"},
        {full, EngineKind::jet, "csv", "select distinct * into [Text;DATABASE=/d/out/].结果.csv FROM  去完全重复"},
        {full, EngineKind::jet, "txt", "select distinct * into [Text;DATABASE=/d/out/].结果.txt FROM  去完全重复"},
        {full, EngineKind::jet, "dbf", "select distinct * into [Dbase III;DATABASE=/d/out].结果.dbf FROM  去完全重复"},
        {full, EngineKind::jet, "doc", ""},
        {full, EngineKind::jet, "xlsx", "select distinct * into [Excel 12.0;DATABASE=/d/out/结果.xlsx].[去完全重复] from 去完全重复"},
        {field, EngineKind::ace, "xlsx", "SELECT * INTO   [Excel 12.0;DATABASE=/d/out/结果.xlsx].[去所选重复结果] FROM 去所选重复结果"},
        {field, EngineKind::ace, "mdb", "SELECT * INTO   [;DATABASE=/d/out/结果.mdb].去所选重复结果 FROM 去所选重复结果"},
        {field, EngineKind::ace, "dbf", "SELECT * INTO [Dbase III;DATABASE=/d/out].结果.dbf FROM  去所选重复结果"},
        {field, EngineKind::jet, "xls", "SELECT * INTO   [Excel 8.0;DATABASE=/d/out/结果.xls].[去所选重复结果] FROM 去所选重复结果"},
        {field, EngineKind::jet, "mdb", "SELECT * INTO   [;DATABASE=/d/out/结果.mdb].去所选重复结果 FROM 去所选重复结果"},
        {field, EngineKind::jet, "csv", "SELECT * INTO [Text;DATABASE=/d/out/].结果.csv FROM  去所选重复结果"},
        {field, EngineKind::jet, "txt", "SELECT * INTO [Text;DATABASE=/d/out/].结果.txt FROM  去所选重复结果"},
        {field, EngineKind::jet, "dbf", "SELECT * INTO [Dbase III;DATABASE=/d/out].结果.dbf FROM  去所选重复结果"},
        {field, EngineKind::jet, "doc", ""},
        {field, EngineKind::jet, "xlsx", "SELECT * INTO   [Excel 12.0;DATABASE=/d/out/结果.xlsx].[去所选重复结果] FROM 去所选重复结果"},
    };
    // The path is always "/d/out/结果." plus the kind, so every expected statement embeds that
    // folder and file name.
    for (const auto& c : cases)
        EXPECT_EQ(c.family(c.mode, c.kind, "/d/out/结果." + c.kind), c.statement)
            << (c.family == full ? "full " : "field ") << c.kind;
}

// Targets named as the save step names them: "]" doubled inside the clause, a file name that a
// bare name would end or split bracketed.
TEST(DedupeExports, AwkwardTargetNamesReadBackAsThemselves) {
    // Any "]" inside a bracketed part is doubled, so /d]/ becomes /d]]/. A text or dBase file name
    // holding brackets, parentheses, a quote or a semicolon is itself bracketed, while a plain
    // name such as 结果.csv stays bare.
    const struct {
        EngineKind mode;
        const char* kind;
        const char* path;
        const char* statement;
    } cases[] = {
        {EngineKind::jet, "csv", "/d/结果(1).csv", "SELECT * INTO [Text;DATABASE=/d/].[结果(1).csv] FROM  去所选重复结果"},
        {EngineKind::jet, "csv", "/d/it's.csv", "SELECT * INTO [Text;DATABASE=/d/].[it's.csv] FROM  去所选重复结果"},
        {EngineKind::jet, "txt", "/d]/a;b.txt", "SELECT * INTO [Text;DATABASE=/d]]/].[a;b.txt] FROM  去所选重复结果"},
        {EngineKind::jet, "dbf", "/d]/x]1.dbf", "SELECT * INTO [Dbase III;DATABASE=/d]]].[x]]1.dbf] FROM  去所选重复结果"},
        {EngineKind::jet, "xls", "/d/x]1.xls", "SELECT * INTO   [Excel 8.0;DATABASE=/d/x]]1.xls].[去所选重复结果] FROM 去所选重复结果"},
        {EngineKind::jet, "mdb", "/d/x]1.mdb", "SELECT * INTO   [;DATABASE=/d/x]]1.mdb].去所选重复结果 FROM 去所选重复结果"},
        {EngineKind::ace, "xlsx", "/d/x]1.xlsx", "SELECT * INTO   [Excel 12.0;DATABASE=/d/x]]1.xlsx].[去所选重复结果] FROM 去所选重复结果"},
    };
    // Only the path varies in style here; the kind is passed explicitly and not read from the
    // path.
    for (const auto& c : cases) EXPECT_EQ(field_export_statement(c.mode, c.kind, c.path), c.statement) << c.path;
}

}  // namespace
}  // namespace tabulon::dedupe
