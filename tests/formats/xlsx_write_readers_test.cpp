// Excel 2007 files written by add_sheet, opened by the programs our users open them with:
// openpyxl and LibreOffice (headless conversion to CSV). Skipped when a reader is missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/scratch_folder.h"
#include "formats/support/excel_write_samples.h"
#include "formats/support/external_readers.h"
#include "formats/xlsx/blank_workbook.h"
#include "formats/xlsx/xlsx_writer.h"

namespace tabulon::xlsx {
namespace {

namespace fs = std::filesystem;
using namespace tabulon::excel_write_test;

// One workbook that write_all produced: its path, the sheet name passed to add_sheet, and the
// table that sheet was filled from, so every reader compares against the same SampleTable.
struct Written {
    std::string path, sheet;
    SampleTable table;
};

class XlsxWriteReaders : public ::testing::Test {
protected:
    // Every workbook lives in the fixture's scratch folder, so each test starts from an empty
    // folder.
    std::string file(const std::string& name) { return dir_ + "/" + name; }

    // The workbooks every reader checks: a new package, the blank workbook with a result sheet,
    // a workbook openpyxl made (shared strings, its own styles) with a sheet added, and a long
    // table of distinct strings.
    std::vector<Written> write_all(bool with_openpyxl_source) {
        std::vector<Written> out;
        // The sheet is recorded even when add_sheet fails, since EXPECT_TRUE does not stop the
        // test, so each reader's comparison shows the failure a second time for that file.
        auto add = [&](const std::string& path, const std::string& sheet, const SampleTable& t) {
            MemoryTable reader = t.reader();
            Status s = add_sheet(path, sheet, reader);
            EXPECT_TRUE(s) << s.to_string();
            out.push_back({path, sheet, t});
        };
        add(file("new.xlsx"), "结果", mixed_sample());
        // The blank image must be on disk before add is called, so that add_sheet appends to that
        // workbook instead of creating a new package.
        std::ofstream(file("blank.xlsx"), std::ios::binary) << blank_workbook_image();
        add(file("blank.xlsx"), "表一中不含表二数", mixed_sample());
        // Three thousand distinct strings, each cell its own value, in a long table.
        add(file("strings.xlsx"), "strings", many_strings_sample(3000));
        if (with_openpyxl_source) {
            std::string output;
            // openpyxl writes foreign.xlsx at sys.argv[1], with its own styles, a shared string
            // and a date, before our sheet is added to it.
            int rc = run_python(
                "import sys, openpyxl, datetime\n"
                "wb = openpyxl.Workbook(); ws = wb.active; ws.title = '原表'\n"
                "ws.append(['a', 'b']); ws.append(['共享', datetime.datetime(2020, 1, 2)])\n"
                "wb.save(sys.argv[1])\n",
                {file("foreign.xlsx")}, output);
            EXPECT_EQ(rc, 0) << output;
            // Added only after the openpyxl script has run, so this call edits a package that
            // openpyxl made.
            add(file("foreign.xlsx"), "新表", mixed_sample());
        }
        return out;
    }

    // scratch_ is declared before dir_, so it already exists when dir_ reads its path; reordering
    // these two members would read a folder not yet made.
    testing_support::ScratchFolder scratch_{"tabulon-xlsxr"};
    const std::string dir_ = scratch_.path().string();
};

TEST_F(XlsxWriteReaders, OpenpyxlReadsEveryValue) {
    if (!have_python_module("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
    for (const Written& w : write_all(true)) {
        std::string json = w.path + ".json", output;
        // The expected values go beside the workbook as path + ".json", and kOpenpyxlCheck takes
        // them as its third argument.
        std::ofstream(json, std::ios::binary) << expected_json(w.table);
        ASSERT_EQ(run_python(kOpenpyxlCheck, {w.path, w.sheet, json}, output), 0) << output;
        EXPECT_EQ(output.substr(0, 3), "OK ") << w.path << ": " << output;
    }
    std::string output;
    run_python(kOpenpyxlCheck, {file("blank.xlsx"), "表一中不含表二数", file("blank.xlsx.json")}, output);
    // Reruns the check on the blank workbook only to read the sheet list it prints, relying on the
    // JSON the loop wrote beside it; the return code is not checked here, because the list must
    // show the note sheet first and the added sheet second.
    EXPECT_NE(output.find("['结果见表二', '表一中不含表二数']"), std::string::npos) << output;
    run_python("import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\n"
               "print(wb.sheetnames, wb['原表']['A2'].value, wb['原表']['B2'].value)\n",
               {file("foreign.xlsx")}, output);
    EXPECT_EQ(output, "['原表', '新表'] 共享 2020-01-02 00:00:00\n");
}

TEST_F(XlsxWriteReaders, OpenpyxlReadsRandomTables) {
    if (!have_python_module("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
    // Fixed seeds, so a failing table can be built again from the seed in the message; each table
    // has 400 rows.
    for (unsigned seed : {1u, 2u, 3u}) {
        SampleTable t = random_sample(seed, 400);
        std::string path = file("random" + std::to_string(seed) + ".xlsx"), json = path + ".json";
        MemoryTable reader = t.reader();
        ASSERT_TRUE(add_sheet(path, "随机", reader));
        std::ofstream(json, std::ios::binary) << expected_json(t);
        std::string output;
        ASSERT_EQ(run_python(kOpenpyxlCheck, {path, "随机", json}, output), 0) << output;
        EXPECT_EQ(output.substr(0, 3), "OK ") << "seed " << seed << ": " << output;
    }
}

TEST_F(XlsxWriteReaders, OpenpyxlSeesTheBlankWorkbookStyle) {
    if (!have_python_module("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
    // The embedded image is read as it is, with no add_sheet call, to check the look of the note
    // sheet.
    std::ofstream(file("blank.xlsx"), std::ios::binary) << blank_workbook_image();
    std::string output;
    ASSERT_EQ(run_python(
                  "import sys, openpyxl\n"
                  "wb = openpyxl.load_workbook(sys.argv[1]); ws = wb.active; c = ws['A1']\n"
                  "print(wb.sheetnames, c.value, [str(r) for r in ws.merged_cells.ranges], c.style,\n"
                  "      c.font.name, c.font.sz, c.font.color.theme, c.fill.fill_type,\n"
                  "      c.fill.fgColor.theme, c.alignment.horizontal, c.alignment.vertical)\n",
                  {file("blank.xlsx")}, output),
              0) << output;
    // Expected: the one sheet name, the note text, the merged range A1:E4, the Accent1 style with
    // its font, theme colours and solid fill, centred both ways.
    EXPECT_EQ(output,
              "['结果见表二'] 结果请见表二 ['A1:E4'] Accent1 宋体 11.0 0 solid 4 center center\n");
}

TEST_F(XlsxWriteReaders, LibreOfficeConvertsEverySheet) {
    if (!have_soffice()) GTEST_SKIP() << "LibreOffice is not installed";
    // No openpyxl source here, so this test needs only LibreOffice.
    std::vector<Written> written = write_all(false);
    std::vector<std::string> paths;
    for (const Written& w : written) paths.push_back(w.path);
    std::string error;
    // Maps each input path to its sheets converted to CSV; an empty result means the conversion
    // failed, and error says why.
    auto converted = soffice_sheets_as_csv(paths, error);
    ASSERT_FALSE(converted.empty()) << error;
    for (const Written& w : written) {
        const auto& sheets = converted[w.path];
        auto it = std::find_if(sheets.begin(), sheets.end(),
                               [&](const CsvSheet& s) { return s.name == w.sheet; });
        ASSERT_NE(it, sheets.end()) << w.path;
        // LibreOffice writes booleans as TRUE and FALSE, so the expected CSV is built with those
        // words.
        EXPECT_EQ(it->csv, expected_csv(w.table, "TRUE", "FALSE")) << w.path;
    }
    const auto& blank = converted[file("blank.xlsx")];
    // The blank workbook must still hold exactly two sheets, with the note first and the added
    // sheet second.
    ASSERT_EQ(blank.size(), 2u);
    EXPECT_EQ(blank[0].name, "结果见表二");
    EXPECT_EQ(blank[0].csv, "结果请见表二\n");
    EXPECT_EQ(blank[1].name, "表一中不含表二数");
}

// A workbook opens on the sheet added last: the result, not the blank workbook's note before it,
// and in a workbook made elsewhere the new sheet, with the sheet active before no longer
// selected (two selected tabs would open as a group).
TEST_F(XlsxWriteReaders, OpenpyxlOpensOnTheAddedSheet) {
    if (!have_python_module("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
    // Only the files on disk matter here, so the list write_all returns is dropped.
    write_all(true);
    const char* const script =
        "import sys, openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "print(wb.active.title, [bool(ws.sheet_view.tabSelected) for ws in wb.worksheets])\n";
    // For each file, the title of the active sheet and the tabSelected flag of each sheet in
    // order; exactly one sheet may be selected, and it must be the last.
    const struct {
        const char* file;
        const char* expected;
    } cases[] = {
        {"blank.xlsx", "表一中不含表二数 [False, True]\n"},
        {"foreign.xlsx", "新表 [False, True]\n"},
        {"new.xlsx", "结果 [True]\n"},
    };
    for (const auto& c : cases) {
        std::string output;
        ASSERT_EQ(run_python(script, {file(c.file)}, output), 0) << output;
        EXPECT_EQ(output, c.expected) << c.file;
    }
    // A third sheet takes over from the second.
    const SampleTable third = mixed_sample();
    MemoryTable more = third.reader();
    ASSERT_TRUE(add_sheet(file("blank.xlsx"), "再一张", more));
    std::string output;
    ASSERT_EQ(run_python(script, {file("blank.xlsx")}, output), 0) << output;
    // The new third sheet is active and selected, and the second sheet, which was selected before,
    // is no longer.
    EXPECT_EQ(output, "再一张 [False, False, True]\n");
}

}  // namespace
}  // namespace tabulon::xlsx
