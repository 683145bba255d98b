// The save step on a real work database: targets replaced whole and only when complete, the
// engine's refusals returned, progress reported.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/connection.h"
#include "exchange/export_result.h"
#include "exchange/source_listing.h"
#include "exchange/support/work_folder.h"
#include "formats/encoding.h"
#include "workdb/work_files.h"

namespace tabulon::exchange {
namespace {

using workdb::EngineKind;

class SaveStep : public exchange_testing::WorkFolderTest {
protected:
    void SetUp() override {
        WorkFolderTest::SetUp();
        ASSERT_TRUE(workdb::ensure_work_database(EngineKind::jet, workdb::kWorkBase).is_ok());
        ASSERT_TRUE(c_.open(workdb::work_connection_string(EngineKind::jet, workdb::kWorkBase)).is_ok());
        ASSERT_TRUE(c_.execute("create table R (F1 varchar(10), F2 double)").is_ok());
        for (int i = 0; i < 6000; ++i)
            ASSERT_TRUE(c_.execute("insert into R values ('r" + std::to_string(i) + "', " + std::to_string(i) + ")").is_ok());
    }
    void TearDown() override {
        c_.close();
        WorkFolderTest::TearDown();
    }
    ExportResult save(const std::string& table, const std::string& target, EngineKind mode = EngineKind::jet,
                      const Progress& progress = nullptr, const ExportOptions& options = {}) {
        return export_result(c_, mode, table, target, StatementSet::C, progress, options);
    }

    engine::Connection c_;
};

TEST_F(SaveStep, AnAgreedOverwriteReplacesTheWholeFile) {
    const std::string csv = path("结果.csv");
    put(csv, "old,content\r\nmore\r\n");
    ASSERT_TRUE(save("R", csv).status.is_ok());
    EXPECT_EQ(get(csv).rfind("\"F1\",\"F2\"\r\n\"r0\",0\r\n", 0), 0u) << get(csv).substr(0, 40);

    // A workbook that held another sheet: the new file holds the result only, not appended.
    const std::string xls = path("结果.xls");
    ASSERT_TRUE(c_.execute("SELECT * INTO [Excel 8.0;DATABASE=" + xls + "].[其他] FROM R").is_ok());
    ASSERT_TRUE(save("R", xls).status.is_ok());
    std::vector<std::string> sheets;
    ASSERT_TRUE(list_excel_sheets(xls, sheets).is_ok());
    EXPECT_EQ(sheets, std::vector<std::string>{"R"});

    const std::string mdb = path("结果.mdb");
    put(mdb, "not a database");
    ASSERT_TRUE(save("R", mdb).status.is_ok());
    std::vector<std::string> tables;
    ASSERT_TRUE(list_access_tables(mdb, tables).is_ok());
    EXPECT_EQ(tables, std::vector<std::string>{"R"});

    // ACE mode writes the blank workbook and the result sheet, whatever the name's extension.
    const std::string doc = path("结果.doc");
    put(doc, "old");
    ASSERT_TRUE(save("R", doc, EngineKind::ace).status.is_ok());
    std::rename(doc.c_str(), path("结果.xlsx").c_str());
    ASSERT_TRUE(list_excel_sheets(path("结果.xlsx"), sheets).is_ok());
    EXPECT_EQ(sheets, (std::vector<std::string>{"结果见表二", "R"}));
    EXPECT_EQ(stages_left(root_), 0);
}

TEST_F(SaveStep, AFailedExportLeavesTheOldFileOrNoFile) {
    // 256 columns: more than a dBASE table holds; the driver refuses while writing.
    std::string columns;
    for (int i = 0; i < 256; ++i) columns += (i ? ", C" : "C") + std::to_string(i) + " varchar(5)";
    ASSERT_TRUE(c_.execute("create table W (" + columns + ")").is_ok());
    const std::string old_dbf = path("old.dbf");
    put(old_dbf, "old bytes");
    const ExportResult refused = save("W", old_dbf);
    EXPECT_TRUE(refused.handled);
    EXPECT_FALSE(refused.status.is_ok());
    EXPECT_NE(refused.status.message().find("255"), std::string::npos) << refused.status.to_string();
    EXPECT_EQ(get(old_dbf), "old bytes");
    EXPECT_FALSE(save("W", path("new.dbf")).status.is_ok());
    EXPECT_FALSE(std::filesystem::exists(path("new.dbf")));

    // A result table that is not there: the engine's reason, nothing written.
    const ExportResult missing = save("不存在", path("x.csv"));
    EXPECT_FALSE(missing.status.is_ok());
    EXPECT_NE(missing.status.message().find("不存在"), std::string::npos) << missing.status.to_string();
    EXPECT_FALSE(std::filesystem::exists(path("x.csv")));

    // A folder that is not there.
    EXPECT_FALSE(save("R", path("no such folder/x.csv")).status.is_ok());
    EXPECT_EQ(stages_left(root_), 0);
}

// A dBASE table with a memo column is two files; both arrive, the memo file first.
TEST_F(SaveStep, ADbaseTableArrivesWithItsMemoFile) {
    ASSERT_TRUE(c_.execute("create table M (备注 memo)").is_ok());
    ASSERT_TRUE(c_.execute("insert into M values ('" + std::string(300, 'x') + "')").is_ok());
    put(path("m.dbf"), "old");
    ASSERT_TRUE(save("M", path("m.dbf")).status.is_ok());
    EXPECT_NE(get(path("m.dbf")), "old");
    EXPECT_TRUE(std::filesystem::exists(path("m.dbt")));
    EXPECT_EQ(stages_left(root_), 0);
}

// A result the user made private stays private when a later run replaces it, and keeps its
// owner where this process may give it one (root may); a dBASE memo file replaced beside its
// table too.
TEST_F(SaveStep, AReplacedFileKeepsItsPermissionsAndOwner) {
    ASSERT_TRUE(c_.execute("create table M (备注 memo)").is_ok());
    ASSERT_TRUE(c_.execute("insert into M values ('" + std::string(300, 'x') + "')").is_ok());
    const bool root = geteuid() == 0;
    struct Case {
        const char* table;
        const char* file;
        EngineKind mode;
        mode_t permissions;
    };
    const Case cases[] = {
        {"R", "私.csv", EngineKind::jet, 0600}, {"R", "私.xls", EngineKind::jet, 0640},
        {"R", "私.mdb", EngineKind::jet, 0600}, {"R", "私.xlsx", EngineKind::ace, 0604},
        {"M", "私.dbf", EngineKind::jet, 0600}, {"M", "私.dbt", EngineKind::jet, 0660},
    };
    for (const Case& c : cases) {
        put(path(c.file), "old");
        ASSERT_EQ(chmod(path(c.file).c_str(), c.permissions), 0);
        if (root) ASSERT_EQ(chown(path(c.file).c_str(), 4321, 8765), 0);
    }
    for (const Case& c : cases) {
        if (std::string(c.file) == "私.dbt") continue;   // the memo file of 私.dbf
        ASSERT_TRUE(save(c.table, path(c.file), c.mode).status.is_ok()) << c.file;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        struct stat info {};
        ASSERT_EQ(stat(path(c.file).c_str(), &info), 0);
        EXPECT_NE(get(path(c.file)), "old");
        EXPECT_EQ(info.st_mode & 07777, c.permissions);
        if (root) {
            EXPECT_EQ(info.st_uid, 4321u);
            EXPECT_EQ(info.st_gid, 8765u);
        }
    }
    EXPECT_EQ(stages_left(root_), 0);
}

// The kind written is the one the target's extension names, whichever engine the work database
// runs on: a workbook from a Jet work database, a dBASE or text file from an ACE one.
TEST_F(SaveStep, EveryKindFromEitherEngine) {
    const struct {
        const char* extension;
        std::string starts_with;
    } kinds[] = {
        {"dbf", "\x03"},
        {"xls", "\xD0\xCF\x11\xE0"},
        {"xlsx", "PK\x03\x04"},
        {"csv", "\"F1\",\"F2\"\r\n\"r0\",0\r\n"},
        {"txt", "\"F1\",\"F2\"\r\n\"r0\",0\r\n"},
        {"mdb", std::string("\0\x01\0\0Standard Jet DB", 19)},
    };
    for (const EngineKind mode : {EngineKind::jet, EngineKind::ace}) {
        for (const auto& kind : kinds) {
            const std::string target =
                path(std::string(mode == EngineKind::ace ? "ace" : "jet") + "结果." + kind.extension);
            SCOPED_TRACE(target);
            EXPECT_TRUE(export_handles(mode, target));
            const ExportResult r = save("R", target, mode);
            ASSERT_TRUE(r.handled);
            ASSERT_TRUE(r.status.is_ok()) << r.status.to_string();
            EXPECT_EQ(get(target).substr(0, kind.starts_with.size()), kind.starts_with);
        }
        std::vector<std::string> sheets;
        ASSERT_TRUE(list_excel_sheets(path(std::string(mode == EngineKind::ace ? "ace" : "jet") + "结果.xlsx"),
                                      sheets).is_ok());
        EXPECT_EQ(sheets, (std::vector<std::string>{"结果见表二", "R"}));
    }
    EXPECT_EQ(stages_left(root_), 0);
}

// A csv or txt target is GB18030 unless UTF-8 is chosen, which comes after a byte-order mark.
// The choice holds for that save alone and keeps the rest of the folder's schema.ini section for
// the name (here its delimiter), without changing the file.
TEST_F(SaveStep, TextTargetsInTheChosenCharacterSet) {
    ASSERT_TRUE(c_.execute("create table 水果 (名称 varchar(10), 价 double)").is_ok());
    ASSERT_TRUE(c_.execute("insert into 水果 values ('苹果€', 2)").is_ok());
    ExportOptions utf8;
    utf8.text_encoding = TextEncoding::utf8_with_bom;
    const std::string gb_bytes = encode_for_writing("\"名称\",\"价\"\r\n\"苹果€\",2\r\n");
    const std::string utf8_bytes = "\xEF\xBB\xBF\"名称\",\"价\"\r\n\"苹果€\",2\r\n";
    const struct {
        const char* file;
        EngineKind mode;
        const ExportOptions options;
        std::string bytes;
    } cases[] = {
        {"默认.csv", EngineKind::jet, {}, gb_bytes},
        {"统一码.csv", EngineKind::jet, utf8, utf8_bytes},
        {"统一码.txt", EngineKind::ace, utf8, utf8_bytes},
        {"再默认.csv", EngineKind::jet, {}, gb_bytes},  // the UTF-8 choice did not stay behind
    };
    for (const auto& c : cases) {
        const ExportResult r = save("水果", path(c.file), c.mode, nullptr, c.options);
        ASSERT_TRUE(r.status.is_ok()) << c.file << ": " << r.status.to_string();
        EXPECT_EQ(get(path(c.file)), c.bytes) << c.file;
    }

    const std::string ini = encode_for_writing("[分号.csv]\r\nFormat=Delimited(;)\r\nCharacterSet=936\r\n");
    put(path("schema.ini"), ini);
    ASSERT_TRUE(save("水果", path("分号.csv"), EngineKind::jet, nullptr, utf8).status.is_ok());
    EXPECT_EQ(get(path("分号.csv")), "\xEF\xBB\xBF\"名称\";\"价\"\r\n\"苹果€\";2\r\n");
    EXPECT_EQ(get(path("schema.ini")), ini);
    EXPECT_EQ(stages_left(root_), 0);
}

TEST_F(SaveStep, AKindTheStepDoesNotWriteIsNotHandled) {
    const ExportResult r = save("R", path("结果.doc"));
    EXPECT_FALSE(r.handled);
    EXPECT_TRUE(r.status.is_ok());
    EXPECT_FALSE(std::filesystem::exists(path("结果.doc")));
}

TEST_F(SaveStep, RowsAreReportedWhileSaving) {
    std::vector<std::pair<std::string, int64_t>> reports;
    const Progress progress = [&](std::string_view step, int64_t rows) { reports.emplace_back(step, rows); };
    ASSERT_TRUE(save("R", path("r.csv"), EngineKind::jet, progress).status.is_ok());
    ASSERT_FALSE(reports.empty());
    int64_t most = -1;
    for (const auto& [step, rows] : reports) {
        EXPECT_EQ(step, "保存");
        most = std::max(most, rows);
    }
    EXPECT_EQ(most, 6000);
}

TEST_F(SaveStep, WithAStatementOfItsOwn) {
    const std::string target = path("去重.csv");
    const ExportResult r = export_with_statement(
        c_, EngineKind::jet, target,
        [](const std::string& p) {
            return "SELECT * INTO [Text;DATABASE=" + p.substr(0, p.rfind('/') + 1) + "].去重.csv FROM R WHERE F2 < 2";
        },
        nullptr);
    ASSERT_TRUE(r.status.is_ok()) << r.status.to_string();
    EXPECT_EQ(get(target), "\"F1\",\"F2\"\r\n\"r0\",0\r\n\"r1\",1\r\n");
    EXPECT_FALSE(export_with_statement(c_, EngineKind::jet, target, [](const std::string&) { return ""; }, nullptr)
                     .handled);
}

}  // namespace
}  // namespace tabulon::exchange
