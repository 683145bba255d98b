// How long each long step of a comparison goes on after the user presses 停止, on a million
// rows: the import of a csv file, the index build, the comparison statement, the export.
//
//   stop_bench DIR [ROWS]
//
// Each step runs once to the end (its full time), then again with 停止 "pressed" halfway. As in
// the program, the press is taken on the working thread when the work next reports (a tick or a
// row count) and the work sees the request at its next batch of rows; the figure is from the
// press to the step's return. After each stop the bench checks what the program promises: the
// statement refused, no target, no stage folder, and the step then runs again to the end.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/connection.h"
#include "engine/stop_request.h"
#include "exchange/export_result.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tabulon::Status;
namespace engine = tabulon::engine;

namespace {

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void fail(const std::string& what) {
    std::fprintf(stderr, "stop_bench: %s\n", what.c_str());
    std::exit(1);
}

void write_csv(const fs::path& path, int64_t rows) {
    std::ofstream out(path, std::ios::binary);
    out << "F1,F2,F3\r\n";  // the columns named as the program names them
    for (int64_t i = 0; i < rows; ++i)
        out << "K" << (i * 7919) % rows << ",名称" << i % 5000 << ",note " << i * 31 % 100003 << "\r\n";
}

bool stage_left(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(".tabulon-", 0) == 0) return true;
    return false;
}

// Runs step with 停止 pressed after `after` (never when negative); the time from the press to
// the return, and the step's status.
struct Run {
    Status status;
    double after_press = -1;
    double total = 0;
};

// Where the running step reports: the connection's tick and row counts, and the progress the
// export is given (it sets the connection's own while it runs).
std::function<void()> reported;

Run run(engine::Connection& c, const std::function<Status()>& step, double after) {
    engine::withdraw_stop_request();
    const Clock::time_point start = Clock::now();
    Clock::time_point pressed{};
    auto take_press = [&] {
        if (after < 0 || engine::stop_requested()) return;
        const Clock::time_point due = start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(after));
        if (Clock::now() < due) return;
        pressed = due;
        engine::request_stop();
    };
    reported = take_press;
    c.set_tick(take_press);
    c.set_progress([&](int64_t) { take_press(); });
    Run r;
    r.status = step();
    const Clock::time_point end = Clock::now();
    r.total = seconds(end - start);
    if (pressed != Clock::time_point{}) r.after_press = seconds(end - pressed);
    c.set_tick(nullptr);
    c.set_progress(nullptr);
    engine::withdraw_stop_request();
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) fail("usage: stop_bench DIR [ROWS]");
    const fs::path dir = argv[1];
    const int64_t rows = argc > 2 ? std::atoll(argv[2]) : 1000000;
    fs::create_directories(dir / "out");
    write_csv(dir / "big.csv", rows);
    const fs::path db = dir / "work.mdb";
    if (!engine::create_work_database(db).is_ok()) fail("cannot make the work database");
    engine::Connection c;
    if (!c.open_path(db).is_ok()) fail("cannot open the work database");

    const std::string source = "[Text;FMT=Delimited;DATABASE=" + dir.string() + "].[big.csv]";
    const fs::path target = dir / "out" / "共有.csv";
    struct Step {
        const char* name;
        std::string statement;   // a statement, or empty for the export
        const char* undo;        // what makes the step runnable again after its full run
    };
    const Step steps[] = {
        {"import csv", "SELECT * INTO 表一 FROM " + source, "drop table 表一"},
        {"index build", "create index idx1 on 表一(F1)", "drop index idx1 on 表一"},
        {"comparison", "select 表一.F1,表一.F2 into 共有 from 表一,表二 where ([表一]![F1]=[表二]![F1])",
         "drop table 共有"},
        {"export csv", "", nullptr},
    };
    // 表二 for the comparison, indexed as the program indexes it.
    if (!c.execute("SELECT * INTO 表二 FROM " + source).is_ok()) fail("cannot import 表二");
    if (!c.execute("create index idx2 on 表二(F1)").is_ok()) fail("cannot index 表二");

    std::printf("%-14s %10s %16s\n", "step", "full (s)", "after 停止 (s)");
    for (const Step& s : steps) {
        auto step = [&]() -> Status {
            if (!s.statement.empty()) return c.execute(s.statement);
            return tabulon::exchange::export_result(c, tabulon::workdb::EngineKind::jet, "共有", target.string(),
                                                    tabulon::exchange::StatementSet::B,
                                                    [](std::string_view, int64_t) { reported(); })
                .status;
        };
        auto undo = [&] {
            if (s.undo && !c.execute(s.undo).is_ok()) fail(std::string("cannot undo ") + s.name);
            if (!s.undo) fs::remove(target);
        };
        const Run full = run(c, step, -1);
        if (!full.status.is_ok()) fail(std::string(s.name) + ": " + full.status.to_string());
        undo();
        const Run stopped = run(c, step, full.total / 2);
        if (stopped.status.is_ok()) fail(std::string(s.name) + " was not stopped");
        if (fs::exists(target) || stage_left(dir / "out")) fail(std::string(s.name) + " left a file");
        std::printf("%-14s %10.2f %16.3f\n", s.name, full.total, stopped.after_press);
        const Run again = run(c, step, -1);  // the database is as it was: the step runs again
        if (!again.status.is_ok()) fail(std::string(s.name) + " again: " + again.status.to_string());
    }
    c.close();
    return 0;
}
