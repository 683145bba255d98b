// A report whose writing fails part-way leaves nothing at its target, and an existing report
// there is kept as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "common/failing_file_system.h"
#include "common/scratch_folder.h"
#include "diff/report_writer.h"

namespace tabulon::diff {
namespace {

namespace fs = std::filesystem;
using testing_support::FailingFileSystem;
using testing_support::FileOp;

// Both versions get the same two text fields, keyed on field 0 on each side, with 名称 paired at
// index 1 on both sides as the one compared column.
ReportContext small_context() {
    ReportContext context;
    context.old_fields = context.new_fields = {{"编号", FieldType::Text}, {"名称", FieldType::Text}};
    context.plan.key_names = {"编号"};
    context.plan.old_keys = context.plan.new_keys = {0};
    context.plan.compared = {{"名称", 1, 1}};
    return context;
}

// Opens a report, feeds one difference of each kind and finishes it.
Status write_report(const std::string& target, const ReportContext& context) {
    std::unique_ptr<ReportWriter> report;
    // The writer's kind comes from the target's extension, so r.ods is refused here before any
    // difference is fed.
    TABULON_RETURN_IF_ERROR(open_report(report_kind(target), target, context, report));
    const Row a{Value::text("1"), Value::text("甲")}, b{Value::text("1"), Value::text("乙")};
    TABULON_RETURN_IF_ERROR(report->added(a));
    TABULON_RETURN_IF_ERROR(report->removed(a));
    TABULON_RETURN_IF_ERROR(report->changed(a, b, {0}));
    TABULON_RETURN_IF_ERROR(report->repeated(Version::new_version, b));
    DiffCounts counts{1, 1, 1, 0, 1, {1}};
    return report->finish(counts);
}

// Each case fails one file operation while writing a csv or xlsx report, once with no file at the
// target and once with an earlier file there.
TEST(ReportFaults, AFailedWriteLeavesTheTargetAsItWas) {
    struct Case {
        const char* target;
        FileOp op;
        int error;
    };
    const Case cases[] = {
        {"r.csv", FileOp::rename, EACCES},
        {"r.csv", FileOp::create, ENOSPC},
        {"r.xlsx", FileOp::spool, ENOSPC},
    };
    const ReportContext context = small_context();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + testing_support::op_name(c.op));
        testing_support::ScratchFolder dir("tabulon-diff-faults");
        const std::string target = (dir / c.target).string();
        for (const bool existing : {false, true}) {
            // Seven bytes, "earlier", that must survive the failed write unchanged.
            if (existing) std::ofstream(target, std::ios::binary) << "earlier";
            FailingFileSystem failing;
            failing.fail(c.op, 0, c.error);
            {
                // The failing file system is in effect only inside this block, so the checks below
                // read the folder through the real one.
                ScopedFileSystem scope(failing);
                EXPECT_FALSE(write_report(target, context).is_ok());
            }
            // A nonzero count shows the fault was actually hit, so the failure is not some other
            // error.
            EXPECT_GT(failing.injected(), 0);
            if (existing) {
                std::ifstream in(target, std::ios::binary);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier");
            } else {
                EXPECT_FALSE(fs::exists(target));
            }
            // Counting regular files catches temporary files left beside the target; a folder may
            // remain.
            size_t files = 0;
            for (const auto& entry : fs::directory_iterator(dir.path())) files += entry.is_regular_file();
            EXPECT_EQ(files, existing ? 1u : 0u) << "a leftover beside the target";
        }
    }
}

TEST(ReportFaults, WithoutFaultsEachKindIsWritten) {
    testing_support::ScratchFolder dir("tabulon-diff-faults");
    for (const char* name : {"r.csv", "r.xlsx"}) {
        const std::string target = (dir / name).string();
        std::ofstream(target, std::ios::binary) << "earlier";
        EXPECT_TRUE(write_report(target, small_context()).is_ok()) << name;
        // More than the 7 bytes of "earlier" shows the report replaced the earlier file.
        EXPECT_GT(fs::file_size(target), 7u) << name;
    }
    EXPECT_FALSE(write_report((dir / "r.ods").string(), small_context()).is_ok());
}

}  // namespace
}  // namespace tabulon::diff
