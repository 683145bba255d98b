// Workbooks with random bytes changed: every read ends in a table or a refusal with a reason,
// never a crash or a hang (CI runs this under AddressSanitizer); some of the damage is noticed.
#include <gtest/gtest.h>

#include <random>

#include "common/scratch_folder.h"
#include "formats/support/excel_read_support.h"

namespace tabulon {
namespace {

// Reads `rounds` damaged copies of a fixture; returns how many were refused. A copy is either read
// or refused with a reason.
int read_mutations(const std::string& fixture, const std::string& copy_name, int rounds) {
    const std::string original = testing::read_file(testing::excel_fixture(fixture));
    const testing_support::ScratchFolder folder("tabulon-xls-mutations");
    const std::string dir = folder.path().string();
    const std::string path = dir + "/" + copy_name;
    std::mt19937 random(7);
    int refused = 0;
    for (int round = 0; round < rounds; ++round) {
        std::string bytes = original;
        const int flips = 1 + int(random() % 8);
        for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = char(random());
        testing::write_file(path, bytes);
        testing::TableDump dump;
        const Status read = testing::read_workbook_sheet(path, "客户", true, dump);
        if (read.is_ok()) continue;
        ++refused;
        EXPECT_FALSE(read.message().empty()) << copy_name << " round " << round << " refused without a reason";
        EXPECT_EQ(read.message().find('\n'), std::string::npos) << read.message();
    }
    return refused;
}

TEST(XlsReadMutation, DamagedXlsAndXlsxAreReadOrRefusedWithAReason) {
    for (const auto& [fixture, copy] : {std::pair{"calc_sheets.xls", "m.xls"}, std::pair{"calc_sheets.xlsx", "m.xlsx"}}) {
        const int refused = read_mutations(fixture, copy, 300);
        ::testing::Test::RecordProperty(std::string("refused_") + copy, refused);
        EXPECT_GT(refused, 0) << copy << ": damage that is never noticed means the checks do not run";
    }
}

}  // namespace
}  // namespace tabulon
