#include "exchange/work_session.h"

#include <memory>

#include "workdb/work_files.h"

namespace tabulon::exchange {

void report_progress(engine::Connection& connection, std::string_view step, const Progress& progress) {
    if (!progress) {
        connection.set_progress(nullptr);
        connection.set_tick(nullptr);
        return;
    }
    // A tick repeats the last row count, so a count on screen is not replaced by "no count".
    auto last_rows = std::make_shared<int64_t>(-1);
    const std::string name(step);
    connection.set_progress([progress, name, last_rows](int64_t rows) {
        *last_rows = rows;
        progress(name, rows);
    });
    connection.set_tick([progress, name, last_rows] { progress(name, *last_rows); });
    progress(name, -1);
}

WorkSession::WorkSession(workdb::EngineKind engine, std::string_view base)
    : engine_(engine), base_(base) {}

Status WorkSession::open(bool create) {
    if (create) workdb::ensure_work_database(engine_, base_);
    return connection_.open(workdb::work_connection_string(engine_, base_));
}

void WorkSession::close_and_compact() {
    connection_.close();
    workdb::compact_database(workdb::database_path(engine_, base_));
}

}  // namespace tabulon::exchange
