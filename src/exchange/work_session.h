#pragma once
// One operation's connection to a work database: created when missing, opened with the work
// connection string, rows reported through a Progress while drivers copy, closed (lock file
// removed) when the session ends.

#include <string>
#include <string_view>

#include "engine/connection.h"
#include "exchange/progress.h"
#include "formats/status.h"
#include "workdb/work_database.h"

namespace tabulon::exchange {

// Rows copied by drivers, and a periodic tick inside long single statements, reported under
// step (a null progress stops the reports).
void report_progress(engine::Connection& connection, std::string_view step, const Progress& progress);

class WorkSession {
public:
    WorkSession(workdb::EngineKind engine, std::string_view base);
    // Opens the database, creating it first when create is set and it is missing.
    Status open(bool create);
    engine::Connection& connection() { return connection_; }
    void report(std::string_view step, const Progress& progress) {
        report_progress(connection_, step, progress);
    }
    // Closes the connection and compacts the database (its outcome is not the operation's).
    void close_and_compact();

private:
    workdb::EngineKind engine_;
    std::string base_;
    engine::Connection connection_;
};

}  // namespace tabulon::exchange
