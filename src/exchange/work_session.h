#pragma once
// One operation's connection to a work database: created when missing, opened with the work
// connection string, rows reported through a Progress while drivers copy, closed (lock file
// removed) when the session ends.

#include <memory>
#include <string>
#include <string_view>

#include "engine/connection.h"
#include "exchange/progress.h"
#include "formats/status.h"
#include "workdb/work_database.h"

namespace tabulon::exchange {

// Rows copied by drivers, and a periodic tick inside long single statements, reported under
// step (a null progress stops the reports). A tick repeats the last row count, so a count on
// screen is not replaced by "no count"; the count lives in last_rows when one is given.
void report_progress(engine::Connection& connection, std::string_view step, const Progress& progress,
                     std::shared_ptr<int64_t> last_rows = nullptr);

class WorkSession {
public:
    WorkSession(workdb::EngineKind engine, std::string_view base);
    // Opens the database, creating it first when create is set and it is missing.
    Status open(bool create);
    engine::Connection& connection() { return connection_; }
    void report(std::string_view step, const Progress& progress);
    // Closes the connection and compacts the database, still reporting under the last step
    // (the compaction's outcome is not the operation's).
    void close_and_compact();

private:
    workdb::EngineKind engine_;
    std::string base_;
    engine::Connection connection_;
    std::string step_;
    Progress progress_;
    std::shared_ptr<int64_t> last_rows_ = std::make_shared<int64_t>(-1);
};

}  // namespace tabulon::exchange
