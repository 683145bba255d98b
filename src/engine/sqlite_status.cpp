#include "engine/sqlite_status.h"

#include <sqlite3.h>

#include "engine/stop_request.h"

namespace tabulon::engine {

bool sqlite_in_use(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

namespace {

// SQLite's own limits on nesting (its parser's stack of about a hundred entries, an expression
// tree of 1000 levels) have no result code of their own: they are SQLITE_ERROR with these words.
// A statement within the engine's limit can still exceed them once translated; the user hears
// the same refusal either way.
bool nested_too_deeply(const std::string& message) {
    return message == "parser stack overflow" ||
           message.rfind("Expression tree is too large", 0) == 0;
}

}  // namespace

Status sqlite_failure(int code, const std::string& message) {
    if ((code & 0xFF) == SQLITE_ERROR && nested_too_deeply(message))
        return Status::limit_exceeded("expression nested too deeply (" + message + ")");
    switch (code & 0xFF) {
    case SQLITE_FULL: return Status::io_error("disk full (" + message + ")");
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_PROTOCOL: return Status::io_error(message);
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return sqlite_in_use_failure("");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Status::corrupt(message);
    case SQLITE_INTERRUPT: return stopped_status();  // only the stop request interrupts
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG: return Status::limit_exceeded(message);
    default: return Status::invalid_argument(message);
    }
}

Status sqlite_in_use_failure(const std::string& database) {
    return Status::io_error("the database " + (database.empty() ? "" : database + " ") + "is " + kInUse +
                            "; try again later");
}

Status sqlite_failure(sqlite3* db) {
    if (!db) return Status::limit_exceeded("out of memory");
    return sqlite_failure(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

}  // namespace tabulon::engine
