// The statements the exchange routines build, as text: exactly the designed text for ordinary
// paths and names, brackets doubled or added only where a name would otherwise be misread.
#include <gtest/gtest.h>

#include "engine/parser.h"
#include "exchange/export_result.h"
#include "exchange/import_table.h"
#include "exchange/path_parts.h"
#include "exchange/statement_names.h"

namespace tabulon::exchange {
namespace {

using workdb::EngineKind;

// Each row gives a path and the four pieces expected back from it. The extension comes back
// lower-cased ("XLSX" gives "xlsx", "Gz" gives "gz"). It is taken only after the last dot of the
// last component, so "/a.b/c" has none. Backslash paths split the same way as slash paths.
TEST(PathParts, FourPiecesOfAPath) {
    // dir keeps the trailing separator and folder drops it, so "/NoDot" gives dir "/" but folder
    // "".
    struct Case { const char* path; const char* ext; const char* dir; const char* folder; const char* name; };
    const Case cases[] = {
        {"/data/数据/客户.xls", "xls", "/data/数据/", "/data/数据", "客户.xls"},
        {"D:\\数据\\客户.XLSX", "xlsx", "D:\\数据\\", "D:\\数据", "客户.XLSX"},
        {"/a.b/c", "", "/a.b/", "/a.b", "c"},
        {"/NoDot", "", "/", "", "NoDot"},
        {"/d/x.tar.Gz", "gz", "/d/", "/d", "x.tar.Gz"},
    };
    for (const Case& c : cases) {
        // All cases share one loop, so the path labels which row failed.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(file_extension(c.path), c.ext);
        EXPECT_EQ(file_directory(c.path), c.dir);
        EXPECT_EQ(file_folder(c.path), c.folder);
        EXPECT_EQ(file_name(c.path), c.name);
    }
}

// Excel kinds read the sheet as "[name$]" plus a trailing space, with Excel 8.0 for xls and Excel
// 12.0 for xlsx. A missing header adds HDR=NO;IMEX=1. mdb uses an empty engine token and the table
// name. dbf points DATABASE at the folder, with no trailing separator, and uses the file name as
// the table.
TEST(ImportStatements, AsDesigned) {
    struct Case { const char* kind; const char* path; const char* sheet; bool header; const char* statement; };
    // The second group shows escaping: only "]" is doubled, never "[". The mdb name "my table"
    // stays bare despite its space, while "t;1" and "it's.dbf" get brackets. A csv kind yields
    // empty text from import_statement.
    const Case cases[] = {
        {"xls", "/d/a.xls", "Sheet1", true, "SELECT * INTO 表一 FROM [Excel 8.0;DATABASE=/d/a.xls].[Sheet1$] "},
        {"xls", "/d/a.xls", "Sheet1", false,
         "SELECT * INTO 表一 FROM [Excel 8.0;HDR=NO;IMEX=1;DATABASE=/d/a.xls].[Sheet1$] "},
        {"xlsx", "/d/a.xlsx", "数据", true, "SELECT * INTO 表一 FROM [Excel 12.0;DATABASE=/d/a.xlsx].[数据$] "},
        {"xlsx", "/d/a.xlsx", "数据", false,
         "SELECT * INTO 表一 FROM [Excel 12.0;HDR=NO;IMEX=1;DATABASE=/d/a.xlsx].[数据$] "},
        {"mdb", "/d/a.mdb", "客户", false, "SELECT * INTO 表一 FROM [;DATABASE=/d/a.mdb].客户"},
        {"dbf", "/d/sub/a.dbf", "", true, "SELECT * INTO 表一 FROM [dBASE III;DATABASE=/d/sub].a.dbf"},
        {"dbf", "/d/my files/a b.dbf", "", true,
         "SELECT * INTO 表一 FROM [dBASE III;DATABASE=/d/my files].a b.dbf"},
        // Paths and names that would end a bracket or a bare name early.
        {"xls", "/d/x]y/a.xls", "a $b", false,
         "SELECT * INTO 表一 FROM [Excel 8.0;HDR=NO;IMEX=1;DATABASE=/d/x]]y/a.xls].[a $b$] "},
        {"xlsx", "/d/[1];'2'/a.xlsx", "s]1", true,
         "SELECT * INTO 表一 FROM [Excel 12.0;DATABASE=/d/[1]];'2'/a.xlsx].[s]]1$] "},
        {"mdb", "/d/a].mdb", "my table", false, "SELECT * INTO 表一 FROM [;DATABASE=/d/a]].mdb].my table"},
        {"mdb", "/d/a.mdb", "t;1", false, "SELECT * INTO 表一 FROM [;DATABASE=/d/a.mdb].[t;1]"},
        {"dbf", "/d/x]/it's.dbf", "", true, "SELECT * INTO 表一 FROM [dBASE III;DATABASE=/d/x]]].[it's.dbf]"},
        {"csv", "/d/a.csv", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        // Every case imports into the same table name, so only kind, path, sheet and header vary.
        EXPECT_EQ(import_statement("表一", c.kind, c.path, c.sheet, c.header), c.statement);
    }
    // Text sources use the directory with its trailing separator as DATABASE and always bracket
    // the file name. In "/d/]/a].txt" each "]" is doubled in both places.
    EXPECT_EQ(text_import_statement("表二", "/d/a.csv"),
              "SELECT * INTO 表二 FROM [Text;FMT=Delimited;DATABASE=/d/].[a.csv]");
    EXPECT_EQ(text_import_statement("表二", "/d/]/a].txt"),
              "SELECT * INTO 表二 FROM [Text;FMT=Delimited;DATABASE=/d/]]/].[a]].txt]");
    // The engine follows the extension: xlsx needs ace, xls runs on jet.
    EXPECT_EQ(import_engine("xlsx"), EngineKind::ace);
    EXPECT_EQ(import_engine("xls"), EngineKind::jet);
}

// The four sets differ only in spacing and one token's case. A and B write "INTO" followed by
// three spaces for Excel, and B, and A for text, write "FROM" followed by two spaces. Set B spells
// "Dbase III" where the others spell "DBASE III". Excel targets bracket the table as [R], mdb
// leaves it bare, text uses the directory with a trailing separator, and dbf uses the folder
// without one.
TEST(ExportStatements, FiveFormsInFourSets) {
    struct Case { EngineKind mode; StatementSet set; const char* target; const char* statement; };
    const EngineKind jet = EngineKind::jet, ace = EngineKind::ace;
    // The source table name used in every case below.
    const char* r = "R";
    // An unknown extension is split by case: "/o/x.doc" gives empty text under jet in set A, but
    // an Excel 12.0 statement under ace in set B.
    const Case cases[] = {
        {ace, StatementSet::A, "/o/x.xlsx", "SELECT * INTO   [Excel 12.0;DATABASE=/o/x.xlsx].[R] FROM R"},
        {ace, StatementSet::B, "/o/x.doc", "SELECT * INTO   [Excel 12.0;DATABASE=/o/x.doc].[R] FROM R"},
        {ace, StatementSet::C, "/o/x.xlsx", "SELECT * INTO [Excel 12.0;DATABASE=/o/x.xlsx].[R] FROM R"},
        {ace, StatementSet::D, "/o/x.xlsx", "SELECT * INTO [Excel 12.0;DATABASE=/o/x.xlsx].[R] FROM R"},
        {jet, StatementSet::A, "/o/x.XLS", "SELECT * INTO   [Excel 8.0;DATABASE=/o/x.XLS].[R] FROM R"},
        {jet, StatementSet::B, "/o/x.xls", "SELECT * INTO   [Excel 8.0;DATABASE=/o/x.xls].[R] FROM R"},
        {jet, StatementSet::C, "/o/x.xls", "SELECT * INTO [Excel 8.0;DATABASE=/o/x.xls].[R] FROM R"},
        {jet, StatementSet::D, "/o/x.xls", "SELECT * INTO [Excel 8.0;DATABASE=/o/x.xls].[R] FROM R"},
        {jet, StatementSet::A, "/o/x.mdb", "SELECT * INTO   [;DATABASE=/o/x.mdb].R FROM R"},
        {jet, StatementSet::B, "/o/x.mdb", "SELECT * INTO [;DATABASE=/o/x.mdb].R FROM  R"},
        {jet, StatementSet::C, "/o/x.mdb", "SELECT * INTO [;DATABASE=/o/x.mdb].R FROM R"},
        {jet, StatementSet::D, "/o/x.mdb", "SELECT * INTO [;DATABASE=/o/x.mdb].R FROM R"},
        {jet, StatementSet::A, "/o/x.csv", "SELECT * INTO [Text;DATABASE=/o/].x.csv FROM  R"},
        {jet, StatementSet::B, "/o/x.txt", "SELECT * INTO [Text;DATABASE=/o/].x.txt FROM  R"},
        {jet, StatementSet::C, "/o/x.csv", "SELECT * INTO [Text;DATABASE=/o/].x.csv FROM R"},
        {jet, StatementSet::D, "/o/x.txt", "SELECT * INTO [Text;DATABASE=/o/].x.txt FROM R"},
        {jet, StatementSet::A, "/o/x.dbf", "SELECT * INTO [DBASE III;DATABASE=/o].x.dbf FROM  R"},
        {jet, StatementSet::B, "/o/x.dbf", "SELECT * INTO [Dbase III;DATABASE=/o].x.dbf FROM  R"},
        {jet, StatementSet::C, "/o/x.dbf", "SELECT * INTO [DBASE III;DATABASE=/o].x.dbf FROM  R"},
        {jet, StatementSet::D, "/o/x.dbf", "SELECT * INTO [DBASE III;DATABASE=/o].x.dbf FROM R"},
        {jet, StatementSet::A, "/o/x.doc", ""},
        // The extension picks the kind whichever engine the work database runs on.
        {jet, StatementSet::A, "/o/x.XLSX", "SELECT * INTO   [Excel 12.0;DATABASE=/o/x.XLSX].[R] FROM R"},
        {jet, StatementSet::D, "/o/x.xlsx", "SELECT * INTO [Excel 12.0;DATABASE=/o/x.xlsx].[R] FROM R"},
        {ace, StatementSet::A, "/o/x.csv", "SELECT * INTO [Text;DATABASE=/o/].x.csv FROM  R"},
        {ace, StatementSet::B, "/o/x.dbf", "SELECT * INTO [Dbase III;DATABASE=/o].x.dbf FROM  R"},
        {ace, StatementSet::C, "/o/x.xls", "SELECT * INTO [Excel 8.0;DATABASE=/o/x.xls].[R] FROM R"},
        {ace, StatementSet::D, "/o/x.mdb", "SELECT * INTO [;DATABASE=/o/x.mdb].R FROM R"},
        // Names that need it are bracketed, "]" doubled.
        {jet, StatementSet::A, "/o]/a;b.csv", "SELECT * INTO [Text;DATABASE=/o]]/].[a;b.csv] FROM  R"},
        {jet, StatementSet::B, "/o/[x].dbf", "SELECT * INTO [Dbase III;DATABASE=/o].[[x]].dbf] FROM  R"},
        {jet, StatementSet::A, "/o/a b #1.csv", "SELECT * INTO [Text;DATABASE=/o/].[a b #1.csv] FROM  R"},
        {jet, StatementSet::A, "/o/my list.csv", "SELECT * INTO [Text;DATABASE=/o/].my list.csv FROM  R"},
        {jet, StatementSet::A, "/o/a from b.csv", "SELECT * INTO [Text;DATABASE=/o/].[a from b.csv] FROM  R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        // The last rows show what earns brackets: ";", "#" and the word "from" inside a name
        // bracket it, while a plain space ("my list.csv") does not.
        EXPECT_EQ(export_statement(c.mode, r, c.target, c.set), c.statement);
        // export_handles must be true exactly when a statement is built, that is, when the
        // expected text is non-empty.
        EXPECT_EQ(export_handles(c.mode, c.target), *c.statement != '\0');
    }
    // A CJK source and file name stay bare, and a backslash path keeps its trailing backslash in
    // DATABASE.
    EXPECT_EQ(export_statement(EngineKind::jet, "表一表二共有数", "D:\\out\\结果.csv", StatementSet::A),
              "SELECT * INTO [Text;DATABASE=D:\\out\\].结果.csv FROM  表一表二共有数");
}

// Every bracketed or bare name the routines write reads back, through the engine's parser, as
// the name that was meant.
TEST(StatementNames, ReadBackByTheEngineAsWritten) {
    // The names cover separators, quotes, brackets, "#", "%", a leading space, a keyword, CJK and
    // an emoji. Each one must survive a round trip through the parser.
    const char* names[] = {"a.csv", "my list.csv", "a;b.csv", "a,b.csv", "x]y.csv", "[x].csv",
                           "it's.csv", "a\"b.csv", "no#1.csv", "a(1).csv", "a)1.csv", "a from b.csv",
                           " lead.csv", "50%.csv", "a@b~c.csv", "表 一.csv", "😀.csv"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The folder holds "[", "]", ";" and "'", so inside_brackets must double the "]" or the
        // DATABASE clause would end early.
        const std::string folder = "/d/[x];]y'/";
        // This is the set A text form, with "FROM" followed by two spaces, so the parser sees the
        // same layout export writes.
        const std::string sql = "SELECT * INTO [Text;DATABASE=" + inside_brackets(folder) + "]." +
                                name_after_clause(name) + " FROM  R";
        engine::Statement s;
        // The streamed sql shows the exact text that failed to parse.
        ASSERT_TRUE(engine::parse_statement(sql, s).is_ok()) << sql;
        EXPECT_EQ(s.select->into_table, name);
        // Both the table name and the folder must come back unchanged from the parsed INTO clause.
        EXPECT_EQ(s.select->into_database.database(), folder);
    }
    // Plain ASCII and CJK names stay bare. A space, a "]" (which is doubled) or a name made only
    // of digits gets brackets.
    EXPECT_EQ(column_reference("F1"), "F1");
    EXPECT_EQ(column_reference("姓名"), "姓名");
    EXPECT_EQ(column_reference("my col"), "[my col]");
    EXPECT_EQ(column_reference("a]b"), "[a]]b]");
    EXPECT_EQ(column_reference("12"), "[12]");
}

}  // namespace
}  // namespace tabulon::exchange
