#include "engine/connection.h"

#include <sqlite3.h>

#include <cassert>
#include <fstream>
#include <system_error>

#include "engine/execute.h"
#include "engine/in_list_set.h"
#include "engine/jet_collation.h"
#include "engine/jet_functions.h"
#include "engine/jet_types.h"
#include "engine/parser.h"
#include "engine/sqlite_status.h"
#include "engine/statement_pulse.h"
#include "engine/stop_request.h"
#include "engine/statement_reader.h"
#include "formats/file_extension.h"
#include "formats/removal_on_signal.h"

namespace tabulon::engine {
namespace {

// Speed over durability, never over atomicity: the rollback journal stays (in memory).
// The page cache (32 MB) is large, but not so large that a statement's commit has hundreds of
// megabytes of pages left to write: SQLite writes them inside one step, where no progress
// callback can run, and a window would stall for the length of that write. A smaller cache
// spills as the statement goes (a million-row import or comparison ran no slower).
constexpr const char* kSettings =
    "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE; "
    "PRAGMA cache_size=-32768; PRAGMA temp_store=MEMORY;";

// A database the user keeps: the rollback journal on disk and SQLite's full sync, so that a
// killed process leaves a journal the next opening rolls back; normal locking, so that a second
// program waits for the database (or hears that it is in use) instead of finding it locked for
// as long as this connection stays open.
constexpr const char* kKeptSettings =
    "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA locking_mode=NORMAL; "
    "PRAGMA cache_size=-32768; PRAGMA temp_store=MEMORY;";

// Pages are read through a memory map, not copied by a read call each: an index build or a
// comparison reads every page of its tables (about a quarter less time for an index).
constexpr const char* kReadSettings = "PRAGMA mmap_size=1073741824;";

constexpr int kApplicationId = 0x54424c4e;  // "TBLN"

}  // namespace

namespace {

// One "key=value" part from start: a value in double quotes may hold ';' ("" is one quote), as
// in OLE DB connection strings. start ends past the part's ';'.
std::string next_part(const std::string& text, size_t& start) {
    std::string part;
    bool quoted = false;
    size_t i = start;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                part += '"';
                ++i;
                continue;
            }
            const size_t eq = part.find('=');
            if (quoted || (eq != std::string::npos && trim_blanks(part.substr(eq + 1)).empty())) {
                quoted = !quoted;
                continue;
            }
        }
        if (c == ';' && !quoted) break;
        part += c;
    }
    start = i + 1;
    return part;
}

}  // namespace

Status parse_connection_string(const std::string& text, ConnectionString& out) {
    out = ConnectionString();
    bool has_source = false;
    size_t start = 0;
    while (start <= text.size()) {
        const std::string part = next_part(text, start);
        const size_t eq = part.find('=');
        if (eq == std::string::npos) {
            if (!trim_blanks(part).empty())
                return Status::invalid_argument("connection string part \"" + part + "\" has no '='");
            continue;
        }
        const std::string key = ascii_lower(trim_blanks(part.substr(0, eq)));
        const std::string value(trim_blanks(part.substr(eq + 1)));
        if (key == "provider") out.provider = value;
        else if (key == "data source") {
            out.data_source = value;
            has_source = true;
        }
    }
    if (!iequals(out.provider, "Microsoft.Jet.OLEDB.4.0") &&
        !iequals(out.provider, "Microsoft.ACE.OLEDB.12.0"))
        return Status::unsupported("provider \"" + out.provider + "\" is not available");
    if (!has_source || out.data_source.empty())
        return Status::invalid_argument("the connection string names no Data Source");
    return Status::ok();
}

std::filesystem::path lock_file_path(const std::filesystem::path& database) {
    std::filesystem::path lock = database;
    lock.replace_extension(lower_file_extension(database.string()) == "accdb" ? ".laccdb" : ".ldb");
    return lock;
}

Status create_work_database(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return Status::already_exists(path.string() + " already exists");
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        const Status why = sqlite_failure(db);
        sqlite3_close(db);
        return why.with_context("cannot create " + path.string());
    }
    Status st = exec_sql(db, "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                 "; PRAGMA user_version=1; VACUUM;");
    sqlite3_close(db);
    if (!st.is_ok()) return st.with_context("cannot create " + path.string());
    return Status::ok();
}

Connection::Connection() = default;
Connection::~Connection() { close(); }

Status Connection::open(const std::string& connection_string, Durability durability) {
    ConnectionString cs;
    TABULON_RETURN_IF_ERROR(parse_connection_string(connection_string, cs));
    return open_path(cs.data_source, durability);
}

Status Connection::open_path(const std::filesystem::path& database, Durability durability) {
    close();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(database, ec))
        return Status::not_found("the database " + database.string() + " does not exist");
    sqlite3* db = nullptr;
    // A connection is only ever used by one thread at a time, so SQLite need not lock it on
    // every call (a lock per value read: a sixth of a csv export's time).
    if (sqlite3_open_v2(database.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const Status why = sqlite_failure(db);
        sqlite3_close(db);
        return why.with_context("cannot open " + database.string());
    }
    sqlite3_busy_timeout(db, 2000);
    Status st = exec_sql(db, durability == Durability::kept ? kKeptSettings : kSettings);
    if (st.is_ok()) st = exec_sql(db, kReadSettings);
    if (st.is_ok()) st = exec_sql(db, "SELECT count(*) FROM sqlite_schema");
    if (!st.is_ok()) {
        const int code = sqlite3_errcode(db);
        sqlite3_close(db);
        if (sqlite_in_use(code)) return sqlite_in_use_failure(database.string());
        if (st.code() == Status::Code::corrupt || st.code() == Status::Code::invalid_argument)
            return Status::corrupt(database.string() + " is not a work database (" + st.message() + ")");
        return st.with_context("cannot open " + database.string());
    }
    collation_pulse_ = CollationPulse{&Connection::on_collation_pulse, this, 0};
    register_jet_collation(db, &collation_pulse_);
    register_jet_functions(db);
    register_in_list_function(db);
    db_ = db;
    owner_ = std::this_thread::get_id();
    install_tick();
    path_ = database;
    lock_path_ = lock_file_path(database);
    list_for_removal(lock_path_.string());
    std::ofstream(lock_path_, std::ios::binary | std::ios::trunc);
    return Status::ok();
}

bool Connection::on_opening_thread() const { return !db_ || owner_ == std::this_thread::get_id(); }

void Connection::assert_owner() const {
    assert(on_opening_thread() &&
           "a connection opened without SQLite's mutex is used by a thread that did not open it");
}

void Connection::close() {
    if (!db_) return;
    assert_owner();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    std::error_code ec;
    std::filesystem::remove(lock_path_, ec);
    unlist_for_removal(lock_path_.string());
    lock_path_.clear();
}

void Connection::set_tick(std::function<void()> tick) {
    assert_owner();
    tick_ = std::move(tick);
    install_tick();
}

// SQLite calls the handler every few thousand virtual-machine steps; the clock decides whether
// the tick is due.
void Connection::install_tick() {
    if (!db_) return;
    constexpr int kStepsBetweenChecks = 4000;
    last_tick_ = std::chrono::steady_clock::now();
    if (tick_) sqlite3_progress_handler(db_, kStepsBetweenChecks, &Connection::on_engine_step, this);
    else sqlite3_progress_handler(db_, 0, nullptr, nullptr);
}

// A tick may be where the user asks to stop (the busy window takes its clicks there): the
// statement is interrupted at once, and SQLite undoes it.
int Connection::on_engine_step(void* self) {
    auto* c = static_cast<Connection*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (now - c->last_tick_ >= kTickInterval) {
        c->last_tick_ = now;
        c->tick_();
    }
    return stop_requested() ? 1 : 0;
}

// SQLite sorts an index's keys inside one step, where its progress handler cannot stop it: once
// the user asks to stop, the order no longer matters, and the sort is cut short (see
// CollationPulse::abandoned). execute() then refuses the statement, so nothing sorted that way is
// kept; a reader stops at its next row. Only where the progress handler is in place: it ends the
// statement before keys that all compare equal can join every row to every other.
void Connection::on_collation_pulse(void* self) {
    auto* c = static_cast<Connection*>(self);
    c->pulse();
    if (c->tick_ && stop_requested()) c->collation_pulse_.abandoned = true;
}

void Connection::pulse() {
    if (tick_) on_engine_step(this);
}

// Each statement is one transaction. It takes the write lock before it reads anything: a
// connection that has read under a shared lock and then asks for the write lock while another
// holds it would be refused at once (SQLite does not wait where waiting could deadlock), where
// asking first lets it wait its busy timeout for the other statement to end.
Status Connection::execute(const std::string& jet_sql) {
    assert_owner();
    if (!db_) return Status::invalid_argument("the connection is not open");
    StatementPulseScope pulse_scope(this);
    collation_pulse_.abandoned = false;
    // A database the file system lets us only read takes no write lock: its statements read.
    const bool read_only = sqlite3_db_readonly(db_, "main") == 1;
    const Status began = exec_sql(db_, read_only ? "BEGIN" : "BEGIN IMMEDIATE");
    if (!began.is_ok()) return began;  // in use, most likely: said in the program's words
    Status st = run(jet_sql);
    if (collation_pulse_.abandoned) st = stopped_status();
    if (st.is_ok()) st = exec_sql(db_, "COMMIT");
    // After some failures (a full disk, I/O errors) SQLite has already rolled the transaction
    // back: then there is nothing left to undo.
    if (!st.is_ok() && !sqlite3_get_autocommit(db_)) {
        // The statement's failure is what the caller hears, unless undoing it failed too.
        const Status undone = exec_sql(db_, "ROLLBACK");
        if (!undone.is_ok())
            return undone.with_context(st.to_string() + "; its changes could not be undone");
    }
    return st;
}

Status Connection::run(const std::string& jet_sql) {
    Statement s;
    TABULON_RETURN_IF_ERROR(parse_statement(jet_sql, s));
    ExecContext ctx(db_, progress_);
    Status st;
    switch (s.kind) {
    case Statement::Kind::select: st = execute_select(ctx, s); break;
    case Statement::Kind::create_table: st = execute_create_table(ctx, s); break;
    case Statement::Kind::drop_table: st = execute_drop_table(ctx, s); break;
    case Statement::Kind::create_index: st = execute_create_index(ctx, s); break;
    case Statement::Kind::drop_index: st = execute_drop_index(ctx, s); break;
    case Statement::Kind::alter_add: st = execute_alter_add(ctx, s); break;
    case Statement::Kind::alter_column: st = execute_alter_column(ctx, s); break;
    case Statement::Kind::alter_drop: st = execute_alter_drop(ctx, s); break;
    case Statement::Kind::update: st = execute_update(ctx, s); break;
    case Statement::Kind::delete_rows: st = execute_delete(ctx, s); break;
    case Statement::Kind::insert: st = execute_insert(ctx, s); break;
    }
    if (!st.is_ok()) return st;
    for (const std::string& t : ctx.loaded_tables)
        TABULON_RETURN_IF_ERROR(exec_sql(db_, "DROP TABLE " + quote_name(t)));
    return Status::ok();
}

Status Connection::table_fields(const std::string& table, std::vector<Field>& out) {
    assert_owner();
    out.clear();
    if (!db_) return Status::invalid_argument("the connection is not open");
    TableInfo info;
    TABULON_RETURN_IF_ERROR(Catalog(db_).find(table, info));
    out = info.fields;
    return Status::ok();
}

Status Connection::open_table(const std::string& table, std::unique_ptr<TableReader>& out) {
    assert_owner();
    if (!db_) return Status::invalid_argument("the connection is not open");
    TableInfo info;
    TABULON_RETURN_IF_ERROR(Catalog(db_).find(table, info));
    sqlite3_stmt* stmt = nullptr;
    TABULON_RETURN_IF_ERROR(prepare(db_, "SELECT * FROM " + quote_name(info.name) + " ORDER BY rowid", &stmt));
    out = std::make_unique<StatementReader>(stmt, info.fields, progress_);
    return Status::ok();
}

Status Connection::open_query(const std::string& jet_select, std::unique_ptr<TableReader>& out) {
    assert_owner();
    if (!db_) return Status::invalid_argument("the connection is not open");
    collation_pulse_.abandoned = false;
    Statement s;
    TABULON_RETURN_IF_ERROR(parse_statement(jet_select, s));
    if (s.kind != Statement::Kind::select || s.select->has_into)
        return Status::invalid_argument("only a SELECT without INTO gives rows");
    Catalog catalog(db_);
    Translator tr(catalog, nullptr);
    tr.reads_only();
    SelectSql q;
    TABULON_RETURN_IF_ERROR(tr.select(*s.select, nullptr, q));
    sqlite3_stmt* stmt = nullptr;
    TABULON_RETURN_IF_ERROR(prepare(db_, q.sql, &stmt));
    out = std::make_unique<StatementReader>(stmt, q.fields, progress_);
    return Status::ok();
}

Status Connection::query_plan(const std::string& jet_sql, std::vector<std::string>& out) {
    assert_owner();
    out.clear();
    if (!db_) return Status::invalid_argument("the connection is not open");
    Statement s;
    TABULON_RETURN_IF_ERROR(parse_statement(jet_sql, s));
    if (s.kind != Statement::Kind::select) return Status::invalid_argument("only a SELECT has a plan");
    Catalog catalog(db_);
    Translator tr(catalog, nullptr);
    tr.reads_only();
    SelectSql q;
    TABULON_RETURN_IF_ERROR(tr.select(*s.select, nullptr, q));
    sqlite3_stmt* stmt = nullptr;
    TABULON_RETURN_IF_ERROR(prepare(db_, "EXPLAIN QUERY PLAN " + q.sql, &stmt));
    std::vector<std::pair<int, int>> depth;  // id -> depth
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
        const int id = sqlite3_column_int(stmt, 0), parent = sqlite3_column_int(stmt, 1);
        int d = 0;
        for (const auto& [i, dd] : depth)
            if (i == parent) d = dd + 1;
        depth.emplace_back(id, d);
        out.push_back(std::string(size_t(d) * 2, ' ') +
                      reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    }
    const Status planned = code == SQLITE_DONE ? Status::ok() : sqlite_failure(db_);
    sqlite3_finalize(stmt);
    return planned;
}

Status Connection::list_tables(std::vector<std::string>& out) {
    assert_owner();
    if (!db_) return Status::invalid_argument("the connection is not open");
    return Catalog(db_).list_tables(out);
}

}  // namespace tabulon::engine
