#pragma once
// A connection to a work database: the engine's stand-in for an ADO connection on the Jet 4.0
// or ACE 12.0 provider.
//
//   Connection c;
//   c.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/run/结果表.mdb;Persist Security Info=False");
//   c.execute("create index idx1 on 表一(F1)");     // Status: ok, or a one-line reason
//   c.table_fields("表一", fields);                 // name, Jet type (ADO code, defined size)
//   c.close();
//
// While open, the lock file beside the database ("结果表.ldb", "结果表.laccdb") exists. Every
// statement is atomic: one the engine refuses leaves the database exactly as it was.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/jet_collation.h"
#include "formats/status.h"
#include "formats/table.h"

struct sqlite3;

namespace tabulon::engine {

struct ConnectionString {
    std::string provider;      // as written
    std::string data_source;   // the database path
};
// Keys are case-insensitive; Provider must be Jet 4.0 or ACE 12.0 and Data Source present.
Status parse_connection_string(const std::string& text, ConnectionString& out);

// Writes a new empty work database at path; refuses when the file exists.
Status create_work_database(const std::filesystem::path& path);

// The lock file of a database: same stem, ".laccdb" for ".accdb", ".ldb" otherwise.
std::filesystem::path lock_file_path(const std::filesystem::path& database);

// What a database may lose when the process dies in the middle of a statement.
//   scratch: a work database of the window, deleted at every start: speed first, the journal in
//            memory and no sync, so a kill may leave the file damaged (never a refused statement:
//            that is undone either way).
//   kept:    a database the user keeps (tabulon-cli sql DB): SQLite's rollback journal on disk
//            and full sync, so a kill loses at most the statement that was running.
enum class Durability { scratch, kept };

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A connection string; its Data Source must exist (nothing is created).
    Status open(const std::string& connection_string, Durability durability = Durability::scratch);
    // A work database by path; it must exist.
    Status open_path(const std::filesystem::path& database,
                     Durability durability = Durability::scratch);
    void close();
    bool is_open() const { return db_ != nullptr; }
    // Whether the calling thread is the one that opened it (true when it is closed). SQLite
    // does not lock this connection: only that thread may use it.
    bool on_opening_thread() const;
    const std::filesystem::path& path() const { return path_; }

    // One Jet SQL statement.
    Status execute(const std::string& jet_sql);

    // The fields of a table, in field order.
    Status table_fields(const std::string& table, std::vector<Field>& out);
    // The rows of a table in stored order. The reader must be dropped before close().
    Status open_table(const std::string& table, std::unique_ptr<TableReader>& out);
    // The rows of a Jet SELECT (without INTO).
    Status open_query(const std::string& jet_select, std::unique_ptr<TableReader>& out);
    // How SQLite will run a statement's query (EXPLAIN QUERY PLAN lines, indented by depth):
    // the query of a SELECT [INTO]. For checking that the translation lets SQLite use indexes.
    Status query_plan(const std::string& jet_sql, std::vector<std::string>& out);
    // User tables, in creation order.
    Status list_tables(std::vector<std::string>& out);

    // Called with the number of rows copied so far while sources are read into the database
    // and results are written out (every few thousand rows).
    void set_progress(std::function<void(int64_t rows)> progress) { progress_ = std::move(progress); }
    // Called at least every kTickInterval while a statement runs (an index build or a long
    // query sends no row counts), so a window can repaint; on the calling thread, from inside
    // the statement. Null stops it.
    static constexpr std::chrono::milliseconds kTickInterval{100};
    void set_tick(std::function<void()> tick);
    // Calls the tick when it is due (see statement_pulse.h).
    void pulse();

    sqlite3* handle() {
        assert_owner();
        return db_;
    }

private:
    Status run(const std::string& jet_sql);
    // SQLite does not lock this connection (it is opened without its mutex): a debug build
    // stops where a thread other than the one that opened it uses it.
    void assert_owner() const;

    sqlite3* db_ = nullptr;
    std::thread::id owner_;
    std::filesystem::path path_;
    std::filesystem::path lock_path_;
    void install_tick();
    static int on_engine_step(void* self);
    static void on_collation_pulse(void* self);

    std::function<void(int64_t)> progress_;
    std::function<void()> tick_;
    CollationPulse collation_pulse_;
    std::chrono::steady_clock::time_point last_tick_;
};

}  // namespace tabulon::engine
