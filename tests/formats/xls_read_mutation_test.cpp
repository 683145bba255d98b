// Workbooks with random bytes changed: every read ends in a table or a refusal, never a crash
// or a hang (CI runs this under AddressSanitizer).
#include <gtest/gtest.h>

#include <random>

#include "formats/support/excel_read_support.h"

namespace tabulon {
namespace {

void read_mutations(const std::string& fixture, const std::string& copy_name, int rounds) {
    const std::string original = testing::read_file(testing::excel_fixture(fixture));
    const std::string dir = testing::scratch_directory("mutations_" + copy_name);
    const std::string path = dir + "/" + copy_name;
    std::mt19937 random(7);
    int refused = 0;
    for (int round = 0; round < rounds; ++round) {
        std::string bytes = original;
        const int flips = 1 + int(random() % 8);
        for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = char(random());
        testing::write_file(path, bytes);
        testing::TableDump dump;
        if (!testing::read_workbook_sheet(path, "客户", true, dump)) ++refused;
    }
    ::testing::Test::RecordProperty("refused_" + copy_name, refused);
}

TEST(XlsReadMutation, DamagedXlsAndXlsxNeverCrash) {
    read_mutations("calc_sheets.xls", "m.xls", 300);
    read_mutations("calc_sheets.xlsx", "m.xlsx", 300);
}

}  // namespace
}  // namespace tabulon
