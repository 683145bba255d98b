// The save step under file-system faults, for each of its six kinds: a full disk, a refused
// permission, a file vanishing before it is moved into place. A failed export is reported (the
// callers then show "保存失败", never their success message), leaves no half-written file and no
// temporary file, and an existing target keeps its bytes.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "common/failing_file_system.h"
#include "engine/connection.h"
#include "exchange/export_result.h"
#include "exchange/support/work_folder.h"
#include "workdb/work_files.h"

namespace tabulon::exchange {
namespace {

namespace fs = std::filesystem;
using testing_support::FailingFileSystem;
using testing_support::FileOp;
using workdb::EngineKind;

struct Target {
    const char* name;
    EngineKind mode;
};
const Target kTargets[] = {{"结果.xlsx", EngineKind::ace}, {"结果.xls", EngineKind::jet},
                           {"结果.mdb", EngineKind::jet},  {"结果.csv", EngineKind::jet},
                           {"结果.txt", EngineKind::jet},  {"结果.dbf", EngineKind::jet}};

struct Fault {
    const char* what;
    FileOp op;
    int nth;             // 0: every call of the kind
    int error;           // 0: none, only the disk budget
    uint64_t disk_bytes;
};
const Fault kFaults[] = {
    {"disk full at once", FileOp::create, 0, 0, 100},
    {"disk full mid-way", FileOp::create, 0, 0, 30000},
    {"file creation refused", FileOp::create, 0, EACCES, UINT64_MAX},
    {"spool refused (full temporary folder)", FileOp::spool, 0, ENOSPC, UINT64_MAX},
    {"stage folder refused", FileOp::make_folder, 0, EACCES, UINT64_MAX},
    {"move into place refused", FileOp::rename, 0, EACCES, UINT64_MAX},
    {"new file's link refused", FileOp::link, 0, EACCES, UINT64_MAX},
    {"file vanished before its move", FileOp::rename, 1, ENOENT, UINT64_MAX},
    {"file vanished before its link", FileOp::link, 1, ENOENT, UINT64_MAX},
};

class WriteFaults : public exchange_testing::WorkFolderTest {
protected:
    void SetUp() override {
        WorkFolderTest::SetUp();
        fs::create_directories(root_ / "out");
        ASSERT_TRUE(workdb::ensure_work_database(EngineKind::jet, workdb::kWorkBase).is_ok());
        ASSERT_TRUE(open());
        // Text long enough for a dBASE memo file, and enough rows for some 70 KB in any kind.
        ASSERT_TRUE(c_.execute("create table R (F1 varchar(10), F2 double, F3 memo)").is_ok());
        ASSERT_TRUE(c_.execute("insert into R values ('r', 1.5, '" + std::string(300, 'm') + "')").is_ok());
        for (int i = 0; i < 8; ++i) ASSERT_TRUE(c_.execute("insert into R select * from R").is_ok());
    }
    void TearDown() override {
        c_.close();
        WorkFolderTest::TearDown();
    }
    bool open() {
        return c_.open(workdb::work_connection_string(EngineKind::jet, workdb::kWorkBase)).is_ok();
    }
    std::string out(const std::string& name) const { return (root_ / "out" / name).string(); }
    std::vector<std::string> out_names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_ / "out"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    ExportResult save(const Target& t) {
        return export_result(c_, t.mode, "R", out(t.name), StatementSet::C, nullptr);
    }

    engine::Connection c_;
};

TEST_F(WriteFaults, AFailedExportOfEachKindLeavesNothingHalfWritten) {
    int reached = 0;
    for (const Target& target : kTargets) {
        for (const Fault& fault : kFaults) {
            for (const bool existing : {false, true}) {
                SCOPED_TRACE(std::string(target.name) + ", " + fault.what + (existing ? ", over an old file" : ""));
                if (existing) put(out(target.name), "old bytes");
                FailingFileSystem failing;
                if (fault.error) failing.fail(fault.op, fault.nth, fault.error);
                failing.disk_full_after(fault.disk_bytes);
                ExportResult result;
                {
                    ScopedFileSystem scope(failing);
                    result = save(target);
                }
                if (failing.injected() == 0 && !failing.disk_filled()) {
                    // This kind never makes that call (a text file needs no spool), or all of
                    // it fitted on the disk.
                    EXPECT_TRUE(result.status.is_ok()) << result.status.to_string();
                } else {
                    ++reached;
                    EXPECT_TRUE(result.handled);
                    EXPECT_FALSE(result.status.is_ok()) << "reported as saved";
                    EXPECT_FALSE(result.status.message().empty());
                }
                if (!result.status.is_ok()) {
                    EXPECT_EQ(out_names(), existing ? std::vector<std::string>{target.name}
                                                    : std::vector<std::string>{});
                }
                if (existing && !result.status.is_ok()) {
                    EXPECT_EQ(get(out(target.name)), "old bytes");
                }
                for (const auto& entry : fs::directory_iterator(root_ / "out")) fs::remove_all(entry.path());
            }
        }
    }
    EXPECT_GE(reached, 80) << "most faults reach every kind";
}

// A real limit from the kernel: the file size limit stands in for a full disk (writes past it
// fail with EFBIG), on real descriptors rather than the test double's streams. In a child.
TEST_F(WriteFaults, AFileSizeLimitFailsEachKindCleanly) {
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(c_.execute("insert into R select * from R").is_ok());
    c_.close();
    for (const Target& target : kTargets) {
        SCOPED_TRACE(target.name);
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{16 * 1024, 16 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
            if (!open()) _exit(3);
            const ExportResult result = save(target);
            c_.close();
            _exit(!result.handled ? 4 : result.status.is_ok() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << "the export must fail and say so";
        EXPECT_EQ(out_names(), std::vector<std::string>{});
    }
}

// The save step writes a memo file beside a new table only where none stands: 结果.dbt beside no
// 结果.dbf belongs to someone else. Replacing 结果.dbf (the user agreed) replaces its memo too.
TEST_F(WriteFaults, AMemoFileIsReplacedOnlyWithItsTable) {
    put(out("结果.dbt"), "someone's memo");
    const ExportResult refused = save({"结果.dbf", EngineKind::jet});
    EXPECT_EQ(refused.status.code(), Status::Code::already_exists) << refused.status.to_string();
    EXPECT_EQ(out_names(), std::vector<std::string>{"结果.dbt"});
    EXPECT_EQ(get(out("结果.dbt")), "someone's memo");

    put(out("结果.dbf"), "old table");
    ASSERT_TRUE(save({"结果.dbf", EngineKind::jet}).status.is_ok());
    EXPECT_EQ(out_names(), (std::vector<std::string>{"结果.dbf", "结果.dbt"}));
    EXPECT_NE(get(out("结果.dbt")), "someone's memo");
}

}  // namespace
}  // namespace tabulon::exchange
