// The de-duplication runs end to end: sources of every kind copied into the dedupe database (or
// imported as table one of a comparison page), repeated records removed, the result written to
// every target kind and read back by other programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "dedupe/dedupe_import.h"
#include "dedupe/dedupe_runs.h"
#include "dedupe/dedupe_tables.h"
#include "engine/connection.h"
#include "exchange/import_table.h"
#include "exchange/table_columns.h"
#include "dedupe/support/dedupe_fixture.h"
#include "workdb/work_database.h"

namespace tabulon::dedupe {
namespace {

namespace fs = std::filesystem;
using testing::Rows;
using testing::ScratchRun;
using workdb::EngineKind;
using Stop = DedupeOutcome::Stop;

// The titles written to every source in this file.
const std::vector<std::string> kHeader = {"rec", "val"};
// val 1, 2, 1, 3, 2, 1: the first records of each value are r1, r2, r4. R1 equals r1 in every
// column when letter case is ignored, as the engine judges text.
const Rows kRows = {{"r1", "1"}, {"r2", "2"}, {"r3", "1"}, {"r4", "3"}, {"r5", "2"}, {"R1", "1"}};
// The records a field run on val keeps, the first of each value. R1 shares val 1 with r1 and goes
// too, so 3 are removed.
const Rows kFirstRecords = {{"r1", "1"}, {"r2", "2"}, {"r4", "3"}};
// The records a full run keeps: only R1 goes, as r1 ignoring case, so 1 is removed.
const Rows kDistinctRecords = {{"r1", "1"}, {"r2", "2"}, {"r3", "1"}, {"r4", "3"}, {"r5", "2"}};

enum class Operation { full, field };

// Fills the dedupe database from a source the way its page does and runs one operation:
// workbooks and Access tables through the de-duplication page's copy, csv and dbf through
// table one of the comparison pages.
DedupeOutcome run_operation(Operation op, const std::string& source, const std::string& field,
                            bool header, const std::string& target) {
    // The extension without its dot, such as "csv", chooses the route below.
    const std::string kind = fs::path(source).extension().string().substr(1);
    if (kind == "csv" || kind == "dbf") {
        // A csv goes through the text import with a comma separator, taking the status from its
        // import member; a dbf goes through the plain table import.
        const Status imported =
            kind == "csv" ? exchange::import_text_table("表一", "", source, ",", {}).import
                          : exchange::import_table("表一", "dbf", source, "", false, {});
        EXPECT_TRUE(imported.is_ok()) << imported.to_string();
        // The field run works on table one in the work database directly.
        if (op == Operation::field) return dedupe_table_one(field, target, {});
        // A full run first copies table one into the dedupe database as kFullCopy, then writes its
        // distinct records with the jet engine.
        EXPECT_TRUE(copy_table_one(kFullCopy).is_ok());
        return write_distinct_records(EngineKind::jet, target, {});
    }
    // Workbooks and Access files are read from the sheet or table "数据"; header says whether its
    // first row holds the titles.
    const DedupeSource s{source, "数据", header};
    if (op == Operation::full) return remove_full_duplicates(s, target, {});
    // The field route copies the source as kFieldCopy first; the engine for the removal is then
    // chosen from the source path.
    const Status copied = import_dedupe_table(kFieldCopy, s, {});
    EXPECT_TRUE(copied.is_ok()) << copied.to_string();
    return remove_field_duplicates(dedupe_engine(source), field, target, {});
}

// One written result: the file, the table to read from it, and the rows it should hold.
struct Written {
    std::string path;
    std::string table;
    Rows expected;  // header row first
};

// Skips when the external readers are missing. Otherwise it compares the title row and then the
// records, each sorted ignoring case, so row order and letter case do not matter. An unreadable or
// empty file ends the check at that file.
void expect_read_back(const std::vector<Written>& written) {
    if (!testing::have_result_readers()) GTEST_SKIP() << "xlrd, openpyxl, python3-dbf or mdbtools missing";
    for (const Written& w : written) {
        Rows got;
        std::string error;
        ASSERT_TRUE(testing::read_result(w.path, w.table, got, error)) << error;
        ASSERT_FALSE(got.empty()) << w.path;
        EXPECT_EQ(testing::sorted_ignoring_case({got.front()}), testing::sorted_ignoring_case({w.expected.front()}))
            << w.path;
        EXPECT_EQ(testing::sorted_ignoring_case(Rows(got.begin() + 1, got.end())),
                  testing::sorted_ignoring_case(Rows(w.expected.begin() + 1, w.expected.end())))
            << w.path;
    }
}

// Takes the rows by value and puts the titles in front, leaving the caller's list unchanged.
Rows with_header(const std::vector<std::string>& header, Rows rows) {
    rows.insert(rows.begin(), header);
    return rows;
}

// Five source kinds times two operations times six target kinds makes 60 runs. The work files are
// deleted before each one, so no run sees an earlier copy.
TEST(DedupeRuns, BothOperationsFromEverySourceKindIntoEveryTargetKind) {
    ScratchRun run;
    std::vector<Written> written;
    for (const std::string source_kind : {"xls", "xlsx", "mdb", "csv", "dbf"}) {
        const std::string source = run.path("来源." + source_kind);
        ASSERT_TRUE(testing::write_source(source, "数据", kHeader, kRows).is_ok()) << source;
        const std::string before = testing::file_bytes(source);
        // A csv is read as the custom text page reads it: columns F1, F2, its header a record.
        const bool text = source_kind == "csv";
        const std::vector<std::string> header = text ? std::vector<std::string>{"F1", "F2"} : kHeader;
        const Rows extra = text ? Rows{kHeader} : Rows{};
        // Every kind from every source: the workbook engine of an .xlsx source writes them all.
        const std::vector<std::string> targets = {"xls", "xlsx", "mdb", "csv", "txt", "dbf"};
        for (const Operation op : {Operation::full, Operation::field}) {
            for (const std::string& target_kind : targets) {
                const std::string tag = source_kind + (op == Operation::full ? "-full." : "-field.");
                const std::string target = run.path(tag + target_kind);
                workdb::delete_work_files();
                const DedupeOutcome outcome = run_operation(op, source, text ? "F2" : "val", true, target);
                ASSERT_TRUE(outcome.written()) << target << ": " << outcome.status.to_string();
                EXPECT_EQ(outcome.rows_read, int64_t(kRows.size() + extra.size())) << target;
                EXPECT_EQ(outcome.rows_removed, op == Operation::full ? 1 : 3) << target;
                Rows expected = op == Operation::full ? kDistinctRecords : kFirstRecords;
                expected.insert(expected.end(), extra.begin(), extra.end());
                written.push_back({target, op == Operation::full ? kFullCopy : kFieldResult,
                                   with_header(header, expected)});
            }
        }
        // The source's bytes are compared after all twelve runs on it, so no run may change it.
        EXPECT_EQ(testing::file_bytes(source), before) << source << " changed";
    }
    expect_read_back(written);
}

// With the header unticked the sheet has 7 records under F1 and F2. The title row has a val of its
// own, "val", so it is kept as a record.
TEST(DedupeRuns, HeaderBoxUntickedMakesTheTitleRowARecord) {
    ScratchRun run;
    const std::string source = run.path("来源.xls");
    ASSERT_TRUE(testing::write_source(source, "数据", kHeader, kRows).is_ok());
    const std::string target = run.path("结果.csv");
    const DedupeOutcome outcome = run_operation(Operation::field, source, "F2", false, target);
    ASSERT_TRUE(outcome.written()) << outcome.status.to_string();
    EXPECT_EQ(outcome.rows_read, 7);
    EXPECT_EQ(outcome.rows_removed, 3);
    Rows expected = kFirstRecords;
    expected.push_back(kHeader);
    expect_read_back({{target, kFieldResult, with_header({"F1", "F2"}, expected)}});
}

// r1, r3 and r4 share an empty val and form one group, so r3 and r4 go. In the second table the
// two all-empty records are equal, so a full run removes one.
TEST(DedupeRuns, AllNullValuesOfTheFieldAreOneGroup) {
    ScratchRun run;
    const std::string source = run.path("来源.mdb");
    ASSERT_TRUE(testing::write_source(source, "数据", kHeader,
                                      {{"r1", ""}, {"r2", "x"}, {"r3", ""}, {"r4", ""}})
                    .is_ok());
    const std::string target = run.path("结果.mdb");
    const DedupeOutcome outcome = run_operation(Operation::field, source, "val", true, target);
    ASSERT_TRUE(outcome.written()) << outcome.status.to_string();
    EXPECT_EQ(outcome.rows_removed, 2);
    expect_read_back({{target, kFieldResult, with_header(kHeader, {{"r1", ""}, {"r2", "x"}})}});

    const std::string full_target = run.path("完全.csv");
    ASSERT_TRUE(testing::write_source(run.path("空.mdb"), "数据", kHeader, {{"", ""}, {"", ""}, {"a", ""}}).is_ok());
    const DedupeOutcome full = run_operation(Operation::full, run.path("空.mdb"), "", true, full_target);
    ASSERT_TRUE(full.written()) << full.status.to_string();
    EXPECT_EQ(full.rows_removed, 1);
    expect_read_back({{full_target, kFullCopy, with_header(kHeader, {{"", ""}, {"a", ""}})}});
}

// No records: both runs succeed, read and remove 0, and the result holds only the title row.
TEST(DedupeRuns, AnEmptyTableGivesAnEmptyResult) {
    ScratchRun run;
    const std::string source = run.path("空表.mdb");
    ASSERT_TRUE(testing::write_source(source, "数据", kHeader, {}).is_ok());
    for (const Operation op : {Operation::full, Operation::field}) {
        const std::string target = run.path(op == Operation::full ? "完全.csv" : "字段.csv");
        const DedupeOutcome outcome = run_operation(op, source, "val", true, target);
        ASSERT_TRUE(outcome.written()) << outcome.status.to_string();
        EXPECT_EQ(outcome.rows_read, 0);
        EXPECT_EQ(outcome.rows_removed, 0);
        expect_read_back({{target, op == Operation::full ? kFullCopy : kFieldResult, {kHeader}}});
    }
}

// "a" and "A" are one group ignoring case, so record 30 goes. The kept records keep their own ID
// values 10, 20 and 40.
TEST(DedupeRuns, ASourceColumnNamedIdKeepsItsValues) {
    ScratchRun run;
    const std::string source = run.path("来源.mdb");
    ASSERT_TRUE(testing::write_source(source, "数据", {"ID", "val"},
                                      {{"10", "a"}, {"20", "b"}, {"30", "A"}, {"40", "c"}})
                    .is_ok());
    const std::string target = run.path("结果.csv");
    const DedupeOutcome outcome = run_operation(Operation::field, source, "val", true, target);
    ASSERT_TRUE(outcome.written()) << outcome.status.to_string();
    EXPECT_EQ(outcome.rows_removed, 1);
    expect_read_back({{target, kFieldResult, with_header({"ID", "val"}, {{"10", "a"}, {"20", "b"}, {"40", "c"}})}});
}

// A blank inside the field name still groups as usual. After the run the ace dedupe database for
// this xlsx source is gone.
TEST(DedupeRuns, AFieldNameWithBlanksGroups) {
    ScratchRun run;
    const std::string source = run.path("来源.xlsx");
    ASSERT_TRUE(testing::write_source(source, "数据", {"rec", "客户 名称"}, kRows).is_ok());
    const std::string target = run.path("结果.xlsx");
    const DedupeOutcome outcome = run_operation(Operation::field, source, "客户 名称", true, target);
    ASSERT_TRUE(outcome.written()) << outcome.status.to_string();
    EXPECT_EQ(outcome.rows_removed, 3);
    EXPECT_FALSE(fs::exists(workdb::database_path(EngineKind::ace, workdb::kDedupeBase)))
        << "the field run deletes the dedupe database";
    expect_read_back({{target, kFieldResult, with_header({"rec", "客户 名称"}, kFirstRecords)}});
}

// After importing both workbooks, the copy has 二's columns, not 一's. A full run from 二 after one
// from 一 gives only 二's records.
TEST(DedupeRuns, ASecondSourceReplacesTheFirstOnesCopy) {
    ScratchRun run;
    ASSERT_TRUE(testing::write_source(run.path("一.xls"), "数据", {"a", "b"}, {{"1", "2"}}).is_ok());
    ASSERT_TRUE(testing::write_source(run.path("二.xls"), "数据", kHeader, kRows).is_ok());
    for (const std::string name : {"一.xls", "二.xls"})
        ASSERT_TRUE(import_dedupe_table(kFieldCopy, {run.path(name), "数据", true}, {}).is_ok()) << name;
    EXPECT_EQ(exchange::list_columns(EngineKind::jet, kFieldCopy, workdb::kDedupeBase), kHeader);

    const std::string target = run.path("完全.csv");
    ASSERT_TRUE(remove_full_duplicates({run.path("一.xls"), "数据", true}, run.path("旧.csv"), {}).written());
    const DedupeOutcome second = remove_full_duplicates({run.path("二.xls"), "数据", true}, target, {});
    ASSERT_TRUE(second.written()) << second.status.to_string();
    expect_read_back({{target, kFullCopy, with_header(kHeader, kDistinctRecords)}});
}

// Two field runs on table one in a row remove 3 records each and leave the work database's bytes
// as they were. The jet dedupe copy is still on disk afterwards.
TEST(DedupeRuns, TableOneTwiceInARowLeavesTheWorkDatabaseAsItWas) {
    ScratchRun run;
    const std::string source = run.path("来源.dbf");
    ASSERT_TRUE(testing::write_source(source, "数据", kHeader, kRows).is_ok());
    ASSERT_TRUE(exchange::import_table("表一", "dbf", source, "", false, {}).is_ok());
    const std::string work = workdb::database_path(EngineKind::jet, workdb::kWorkBase).string();
    const std::string before = testing::file_bytes(work);
    std::vector<Written> written;
    for (const std::string name : {"第一次.xls", "第二次.xls"}) {
        const DedupeOutcome outcome = dedupe_table_one("val", run.path(name), {});
        ASSERT_TRUE(outcome.written()) << name << ": " << outcome.status.to_string();
        EXPECT_EQ(outcome.rows_removed, 3);
        written.push_back({run.path(name), kFieldResult, with_header(kHeader, kFirstRecords)});
    }
    EXPECT_EQ(testing::file_bytes(work), before);
    EXPECT_TRUE(fs::exists(workdb::database_path(EngineKind::jet, workdb::kDedupeBase)))
        << "the copy stays until the next cleanup";
    expect_read_back(written);
}

// Each case must stop at the expected point, give a non-empty reason and leave no target file.
TEST(DedupeRuns, FailuresWriteNothingAndSayWhy) {
    ScratchRun run;
    const std::string source = run.path("来源.mdb");
    ASSERT_TRUE(testing::write_source(source, "数据", kHeader, kRows).is_ok());
    const struct {
        const char* what;
        std::function<DedupeOutcome(const std::string& target)> run;
        std::string target;
        Stop stop;
    } cases[] = {
        {"field run without a copy",
         [](const std::string& t) { return remove_field_duplicates(EngineKind::jet, "val", t, {}); },
         "无副本.csv", Stop::failed},
        {"unknown field",
         [&](const std::string& t) { return run_operation(Operation::field, source, "没有", true, t); },
         "无列.csv", Stop::failed},
        {"target kind not offered",
         [&](const std::string& t) { return run_operation(Operation::full, source, "", true, t); },
         "结果.doc", Stop::not_handled},
        {"missing sheet", [&](const std::string& t) { return remove_full_duplicates({source, "无表", true}, t, {}); },
         "无表.csv", Stop::copy_failed},
        {"table one without a work database",
         [](const std::string& t) { return dedupe_table_one("val", t, {}); }, "无表一.csv", Stop::failed},
    };
    for (const auto& c : cases) {
        // Deleting the work files before each case means the first and last cases find no copy and
        // no table one.
        workdb::delete_work_files();
        const DedupeOutcome outcome = c.run(run.path(c.target));
        EXPECT_EQ(outcome.stopped, c.stop) << c.what;
        EXPECT_FALSE(outcome.status.message().empty()) << c.what;
        EXPECT_FALSE(fs::exists(run.path(c.target))) << c.what;
    }
}

}  // namespace
}  // namespace tabulon::dedupe
