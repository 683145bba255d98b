// The comparison statements on two tables of a million rows: the engine against the same work
// written by hand as SQLite SQL and run by the sqlite3 shell on the same data.
//
//   engine_bench DIR [ROWS] [REPEAT]
//
// Builds DIR/engine.mdb (a work database) and DIR/hand.db (plain SQLite, text columns COLLATE
// NOCASE) with identical rows: 表一 keyed on F1, 表二 keyed on F3, keys about half overlapping,
// some repeated, letter case differing between the tables. Then times, for each step, the
// engine (open, execute the program's Jet statement, close) and the shell (one sqlite3 process
// running the hand-written statement with the same settings), best of REPEAT runs, each run on
// a fresh copy of the data. Prints a table of seconds and ratios.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/connection.h"

namespace fs = std::filesystem;
using tabulon::Status;

namespace {

// A single timed step in two dialects. jet is passed to the engine's execute, and hand is run by
// the sqlite3 shell.
struct Step {
    const char* name;
    const char* jet;
    const char* hand;
};

// Order matters: the two indexes are created first, so the later comparisons run with them in both
// databases. Every statement creates a table or index, so a second run on the same file would
// fail. main therefore copies fresh databases before each repeat.
const Step kSteps[] = {
    {"create index idx1", "create index idx1 on 表一(F1)", "CREATE INDEX idx1 ON 表一(F1);"},
    {"create index idx2", "create index idx2 on 表二(F3)", "CREATE INDEX idx2 ON 表二(F3);"},
    {"table one without two",
     "select 表一.F1,表一.F2,表一.F4 into 表一中不含表二数 from 表一 where ([表一]![F1] not in ( "
     "select [表二]![F3] from 表二 where ([表一]![F1]=[表二]![F3])))",
     "CREATE TABLE 表一中不含表二数 AS SELECT 表一.F1, 表一.F2, 表一.F4 FROM 表一 WHERE NOT EXISTS "
     "(SELECT 1 FROM 表二 WHERE 表二.F3 = 表一.F1);"},
    {"common rows",
     "select 表一.F1,表一.F2,表二.F2 into 表一表二共有数 from 表一,表二 where ([表一]![F1]=[表二]![F3])",
     "CREATE TABLE 表一表二共有数 AS SELECT 表一.F1, 表一.F2 AS \"表一.F2\", 表二.F2 AS \"表二.F2\" "
     "FROM 表一, 表二 WHERE 表一.F1 = 表二.F3;"},
    {"table two without one",
     "select 表二.F1,表二.F3 into 表二中不含表一数 from 表二 where ([表二]![F3] not in ( select "
     "[表一]![F1] from 表一 where ([表一]![F1]=[表二]![F3])))",
     "CREATE TABLE 表二中不含表一数 AS SELECT 表二.F1, 表二.F3 FROM 表二 WHERE NOT EXISTS "
     "(SELECT 1 FROM 表一 WHERE 表一.F1 = 表二.F3);"},
    {"grouping on a text key",
     "select Count(*) as n, Min(F6) as lo into 分组 from 表一 group by [F2]",
     "CREATE TABLE 分组 AS SELECT count(*) AS n, min(F6) AS lo FROM 表一 GROUP BY F2;"},
};

const char* kShellSettings =
    "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE; "
    "PRAGMA cache_size=-262144; PRAGMA temp_store=MEMORY;";

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Both SQLITE_OK, returned by sqlite3_exec, and SQLITE_DONE, returned by a finished insert step,
// count as success. Any other code prints SQLite's message and ends the whole process.
void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Deterministic rows. 表一 keys K0..K899999 (the first 100,000 twice); 表二 keys
// 500000..1449999 (the first 50,000 twice), every other one written "k...".
void fill(sqlite3* db, int64_t rows) {
    // All inserts for both tables run in one transaction.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    for (int table = 1; table <= 2; ++table) {
        const char* sql = table == 1 ? "INSERT INTO 表一 VALUES (?,?,?,?,?,?)"
                                     : "INSERT INTO 表二 VALUES (?,?,?,?,?,?)";
        sqlite3_stmt* stmt = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db, "prepare");
        // With 1,000,000 rows, span1 is 900,000, span2 is 950,000 and base2 is 500,000. Keys
        // 500000 to 899999 therefore occur in both tables.
        const int64_t span1 = rows * 9 / 10, span2 = rows * 95 / 100, base2 = rows / 2;
        for (int64_t i = 0; i < rows; ++i) {
            // Scatter the keys so stored order is not key order.
            const int64_t j = (i * 7919) % rows;
            // j visits every value in 0..rows-1 exactly once only when rows has no factor in
            // common with the prime 7919. It does so for 1,000,000. Example: for i = 1 in 表二, j is
            // 7919, the key is 507919, and because i is odd it is written "k507919".
            const int64_t key = table == 1 ? j % span1 : base2 + j % span2;
            // Odd rows of 表二 use a lower-case k. Matching them against 表一's "K" keys in the hand
            // database relies on its COLLATE NOCASE columns.
            const std::string k = (table == 2 && (i & 1) ? "k" : "K") + std::to_string(key);
            const std::string name = "名称" + std::to_string(i % 5000);
            const std::string note = "note " + std::to_string(i * 31 % 100003);
            // The key goes into F1 in 表一 and into F3 in 表二, and the note fills the other column.
            // This matches the join columns F1 and F3 used in kSteps.
            sqlite3_bind_text(stmt, table == 1 ? 1 : 3, k.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, table == 1 ? 3 : 1, note.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(stmt, 4, i);
            sqlite3_bind_double(stmt, 5, double(i % 1000) / 7.0);
            // F6 takes values from 39000 to 42648 as plain doubles.
            sqlite3_bind_double(stmt, 6, 39000.0 + double(i % 3650));
            check(sqlite3_step(stmt), db, "insert");
            // The reset lets the one prepared statement be reused. All six parameters are bound
            // again on every row.
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
}

// The work database is created and given its tables through the engine. It is then filled through
// the connection's raw sqlite3 handle by the same fill as the hand database, so both files hold
// identical rows.
void build_engine_db(const fs::path& path, int64_t rows) {
    fs::remove(path);
    if (!tabulon::engine::create_work_database(path).is_ok()) std::exit(1);
    tabulon::engine::Connection c;
    if (!c.open_path(path).is_ok()) std::exit(1);
    for (const char* t : {"表一", "表二"})
        if (!c.execute(std::string("create table ") + t +
                       " (F1 varchar(50), F2 varchar(50), F3 varchar(50), F4 long, F5 double, "
                       "F6 datetime)").is_ok())
            std::exit(1);
    fill(c.handle(), rows);
}

void build_hand_db(const fs::path& path, int64_t rows) {
    fs::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.string().c_str(), &db);
    check(sqlite3_exec(db, kShellSettings, nullptr, nullptr, nullptr), db, "settings");
    for (const char* t : {"表一", "表二"})
        check(sqlite3_exec(db, (std::string("CREATE TABLE ") + t +
                                " (F1 TEXT COLLATE NOCASE, F2 TEXT COLLATE NOCASE, F3 TEXT COLLATE "
                                "NOCASE, F4 INTEGER, F5 REAL, F6 REAL)").c_str(),
                           nullptr, nullptr, nullptr), db, "create");
    fill(db, rows);
    sqlite3_close(db);
}

// The measured time covers open, execute and close. A refused statement prints the engine's status
// and exits.
double run_engine(const fs::path& db, const char* jet) {
    const auto t0 = std::chrono::steady_clock::now();
    tabulon::engine::Connection c;
    Status st = c.open_path(db);
    if (st.is_ok()) st = c.execute(jet);
    c.close();
    const double s = seconds_since(t0);
    if (!st.is_ok()) {
        std::fprintf(stderr, "engine refused %s: %s\n", jet, st.to_string().c_str());
        std::exit(1);
    }
    return s;
}

// Writes the settings and the statement to DB.sql next to the database. It then runs one sqlite3
// process that reads it, discarding the output. The time includes starting that process, and any
// nonzero result from std::system exits the program.
double run_shell(const fs::path& db, const char* sql) {
    const fs::path script = db.string() + ".sql";
    FILE* f = std::fopen(script.string().c_str(), "w");
    std::fprintf(f, "%s\n%s\n", kShellSettings, sql);
    std::fclose(f);
    const std::string cmd = "sqlite3 '" + db.string() + "' < '" + script.string() + "' > /dev/null";
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = std::system(cmd.c_str());
    const double s = seconds_since(t0);
    if (rc != 0) {
        std::fprintf(stderr, "sqlite3 failed on %s\n", sql);
        std::exit(1);
    }
    return s;
}

// Opens the database with the engine and counts through its raw handle. The result is -1 when the
// open fails or no row comes back.
int64_t count_rows(const fs::path& db, const char* table) {
    tabulon::engine::Connection c;
    if (!c.open_path(db).is_ok()) return -1;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(c.handle(), (std::string("SELECT count(*) FROM ") + table).c_str(), -1, &stmt, nullptr);
    int64_t n = -1;
    if (stmt && sqlite3_step(stmt) == SQLITE_ROW) n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: engine_bench DIR [ROWS] [REPEAT]\n");
        return 2;
    }
    const fs::path dir = argv[1];
    const int64_t rows = argc > 2 ? std::atoll(argv[2]) : 1000000;
    // ROWS defaults to 1,000,000 and REPEAT to 1. A REPEAT of 0 leaves every best time at 1e30.
    const int repeat = argc > 3 ? std::atoi(argv[3]) : 1;
    fs::create_directories(dir);
    // The masters are built once. Each repeat copies them over engine.mdb and hand.db, so every
    // run of the steps starts from the same data.
    const fs::path engine_master = dir / "engine-master.mdb", hand_master = dir / "hand-master.db";
    const fs::path engine_db = dir / "engine.mdb", hand_db = dir / "hand.db";
    std::printf("building two tables of %lld rows x 6 columns ...\n", (long long)rows);
    build_engine_db(engine_master, rows);
    build_hand_db(hand_master, rows);

    const size_t n = sizeof kSteps / sizeof kSteps[0];
    // Starting at 1e30 lets the first measurement win the std::min.
    std::vector<double> best_engine(n, 1e30), best_hand(n, 1e30);
    for (int r = 0; r < repeat; ++r) {
        fs::copy_file(engine_master, engine_db, fs::copy_options::overwrite_existing);
        fs::copy_file(hand_master, hand_db, fs::copy_options::overwrite_existing);
        for (size_t i = 0; i < n; ++i) {
            // For each step, the engine and the shell take turns, each on its own copy of the
            // data.
            best_engine[i] = std::min(best_engine[i], run_engine(engine_db, kSteps[i].jet));
            best_hand[i] = std::min(best_hand[i], run_shell(hand_db, kSteps[i].hand));
        }
    }
    std::printf("\n%-24s %12s %12s %8s\n", "step", "engine (s)", "sqlite3 (s)", "ratio");
    double total_e = 0, total_h = 0;
    for (size_t i = 0; i < n; ++i) {
        total_e += best_engine[i];
        total_h += best_hand[i];
        // A ratio above 1 means the engine took longer than the sqlite3 shell.
        std::printf("%-24s %12.3f %12.3f %8.3f\n", kSteps[i].name, best_engine[i], best_hand[i],
                    best_engine[i] / best_hand[i]);
    }
    std::printf("%-24s %12.3f %12.3f %8.3f\n", "total", total_e, total_h, total_e / total_h);
    // The counts come from engine.mdb as the last repeat left it.
    std::printf("\nresult rows (engine): %lld / %lld / %lld\n",
                (long long)count_rows(engine_db, "表一中不含表二数"),
                (long long)count_rows(engine_db, "表一表二共有数"),
                (long long)count_rows(engine_db, "表二中不含表一数"));
    return 0;
}
