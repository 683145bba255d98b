/*
 * Connects a work-database connection's progress and tick callbacks to a Progress, and runs one
 * session on that connection: it creates the database if asked, opens it, reports each step, then
 * closes and compacts it. The session keeps the step, the Progress and a shared row count, so
 * compaction after the close still reports under the last step.
 */
#include "exchange/work_session.h"

#include "workdb/work_files.h"

namespace tabulon::exchange {

void report_progress(engine::Connection& connection, std::string_view step, const Progress& progress,
                     std::shared_ptr<int64_t> last_rows) {
    if (!progress) {
        connection.set_progress(nullptr);
        connection.set_tick(nullptr);
        return;
    }
    // Both callbacks share this count. It is reset so that a tick before the first row count
    // reports -1 instead of a count left over from an earlier step.
    if (!last_rows) last_rows = std::make_shared<int64_t>(-1);
    *last_rows = -1;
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
    if (create) TABULON_RETURN_IF_ERROR(workdb::ensure_work_database(engine_, base_));
    return connection_.open(workdb::work_connection_string(engine_, base_));
}

void WorkSession::report(std::string_view step, const Progress& progress) {
    step_ = step;
    progress_ = progress;
    report_progress(connection_, step, progress, last_rows_);
}

void WorkSession::close_and_compact() {
    connection_.close();
    // A database without free pages (a first import) would only be copied twice over.
    const std::filesystem::path path = workdb::database_path(engine_, base_);
    if (!workdb::has_free_pages(path)) return;
    std::function<void()> tick;
    // The tick stays empty when nothing reports, so the compaction is given no callback.
    if (progress_) tick = [this] { progress_(step_, *last_rows_); };
    workdb::compact_database(path, tick);
}

}  // namespace tabulon::exchange
