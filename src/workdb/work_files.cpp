#include "workdb/work_files.h"

#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <random>
#include <system_error>

#include "engine/connection.h"
#include "formats/byte_source.h"
#include "engine/jet_collation.h"
#include "engine/jet_types.h"

namespace tabulon::workdb {
namespace fs = std::filesystem;

Status ensure_work_database(EngineKind engine, std::string_view base) {
    const fs::path path = database_path(engine, base);
    std::error_code ec;
    if (fs::exists(path, ec)) return Status::ok();
    return engine::create_work_database(path);
}

Status write_blank_file(const fs::path& path, const std::string& image) {
    return write_whole_file(path.string(), image);
}

namespace {

// Beside the database, so the compacted copy is put in place by a rename, not a second copy of
// a large file.
fs::path temporary_name(const fs::path& database) {
    std::error_code ec;
    const fs::path dir = database.parent_path();
    std::random_device rd;
    for (;;) {
        fs::path p = dir / (".tabulon-compact-" + std::to_string(rd()) + ".tmp");
        if (!fs::exists(p, ec)) return p;
    }
}

// Calls the tick when 100 ms have passed since the last call.
struct Ticker {
    const std::function<void()>* tick;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

    static void pulse(void* self) {
        auto* t = static_cast<Ticker*>(self);
        const auto now = std::chrono::steady_clock::now();
        if (now - t->last < std::chrono::milliseconds(100)) return;
        t->last = now;
        (*t->tick)();
    }
    static int on_step(void* self) {
        pulse(self);
        return 0;
    }
};

bool vacuum_into(const fs::path& from, const fs::path& to, const std::function<void()>& tick) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(from.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    Ticker ticker{&tick};
    engine::CollationPulse pulse{&Ticker::pulse, &ticker, 0};
    // Text columns and their indexes use the collation; rebuilding an index sorts through it.
    engine::register_jet_collation(db, tick ? &pulse : nullptr);
    if (tick) sqlite3_progress_handler(db, 4000, &Ticker::on_step, &ticker);
    // A scratch copy like the database itself: no waiting for the disk (the copy is checked
    // by its statement's result, and the original stays until it is in place).
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &stmt, nullptr) == SQLITE_OK;
    if (ok) {
        const std::string target = to.string();
        sqlite3_bind_text(stmt, 1, target.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ok;
}

bool copy_with_filesystem(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

}  // namespace

bool has_free_pages(const fs::path& path) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    bool free_pages = true;
    if (sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA freelist_count", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        free_pages = sqlite3_column_int64(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return free_pages;
}

int compact_database(const fs::path& path, const std::function<void()>& tick) {
    return compact_database(path, copy_with_filesystem, tick);
}

// The original is set aside (renamed in its folder) rather than deleted, so that a failed copy
// back can put it back: the work database is never lost.
int compact_database(const fs::path& path, const CopyFile& copy, const std::function<void()>& tick) {
    std::error_code ec;
    const fs::path temp = temporary_name(path);
    if (!fs::is_regular_file(path, ec) || !vacuum_into(path, temp, tick)) {
        fs::remove(temp, ec);
        return 2;
    }
    fs::path aside = path;
    aside += ".compacting";
    fs::remove(aside, ec);
    fs::rename(path, aside, ec);
    if (ec) {
        fs::remove(temp, ec);
        return 3;
    }
    if (!copy(temp, path)) {
        fs::remove(path, ec);
        fs::rename(aside, path, ec);
        if (ec) copy_with_filesystem(aside, path);
        fs::remove(temp, ec);
        return 3;
    }
    // Both leftovers are removed; a failure of either is reported, the first one not hidden by
    // the second call.
    std::error_code aside_error, temp_error;
    fs::remove(aside, aside_error);
    fs::remove(temp, temp_error);
    return aside_error || temp_error ? 3 : 0;
}

int rename_table(const fs::path& path, const std::string& old_name, const std::string& new_name) {
    engine::Connection c;
    if (!c.open_path(path).is_ok()) return -2;
    std::vector<std::string> tables;
    if (!c.list_tables(tables).is_ok() || tables.empty()) return -2;
    const std::string* found = nullptr;
    for (const std::string& t : tables)
        if (engine::iequals(t, old_name)) found = &t;
    if (!found) return -1;
    for (const std::string& t : tables)
        if (engine::iequals(t, new_name) && !engine::iequals(t, old_name)) return -1;
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "ALTER TABLE " + engine::quote_name(*found) + " RENAME TO " +
                            engine::quote_name(new_name);
    if (sqlite3_prepare_v2(c.handle(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return -1;
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    return ok ? 1 : -1;
}

}  // namespace tabulon::workdb
