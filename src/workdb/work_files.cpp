#include "workdb/work_files.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <system_error>

#include "engine/connection.h"
#include "formats/byte_source.h"
#include "formats/file_system.h"
#include "formats/leftovers.h"
#include "engine/jet_collation.h"
#include "engine/jet_types.h"

namespace tabulon::workdb {
namespace fs = std::filesystem;

Status ensure_work_database(EngineKind engine, std::string_view base) {
    const fs::path path = database_path(engine, base);
    std::error_code ec;
    if (fs::exists(path, ec)) return Status::ok();
    // A page's folder is made with its first database, never a missing run directory (a failure
    // shows in the creation below).
    if (path.parent_path() != run_directory() && fs::is_directory(run_directory(), ec))
        fs::create_directories(path.parent_path(), ec);
    return engine::create_work_database(path);
}

Status write_blank_file(const fs::path& path, const std::string& image) {
    return write_whole_file(path.string(), image);
}

namespace {

// Beside the database, so the compacted copy is put in place by a rename, not a second copy of
// a large file. The names carry the process id (leftovers.h): what a killed compaction left is
// removed by the next start's cleanup.
fs::path temporary_name(const fs::path& database, const std::string& tag) {
    std::error_code ec;
    for (int attempt = 0;; ++attempt) {
        fs::path p = temporary_name_beside(database.string(), tag, attempt);
        if (!fs::exists(fs::symlink_status(p, ec))) return p;
    }
}

bool remove_file(const fs::path& path) {
    return file_system().remove(path.string()) == 0 || errno == ENOENT;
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

// A rename in the same folder; a copy only where the file systems differ (a copy function of a
// test may put the temporary file elsewhere).
bool copy_with_filesystem(const fs::path& from, const fs::path& to) {
    if (file_system().rename(from.string(), to.string()) == 0) return true;
    if (errno != EXDEV) return false;
    std::error_code ec;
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
    const fs::path temp = temporary_name(path, "compact");
    if (!fs::is_regular_file(path, ec) || !vacuum_into(path, temp, tick)) {
        remove_file(temp);
        return 2;
    }
    const fs::path aside = temporary_name(path, "aside");
    if (file_system().rename(path.string(), aside.string()) != 0) {
        remove_file(temp);
        return 3;
    }
    if (!copy(temp, path)) {
        remove_file(path);
        if (file_system().rename(aside.string(), path.string()) != 0) {
            // The last way back; should it fail too, the content stays in `aside`.
            fs::copy_file(aside, path, fs::copy_options::overwrite_existing, ec);
            if (ec) return 3;
            remove_file(aside);
        }
        remove_file(temp);
        return 3;
    }
    // Both leftovers are removed; a failure of either is reported.
    const bool aside_removed = remove_file(aside);
    const bool temp_removed = remove_file(temp);
    return aside_removed && temp_removed ? 0 : 3;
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
