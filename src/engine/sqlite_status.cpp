#include "engine/sqlite_status.h"

#include <sqlite3.h>

namespace tabulon::engine {

bool sqlite_in_use(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

Status sqlite_failure(int code, const std::string& message) {
    switch (code & 0xFF) {
    case SQLITE_FULL: return Status::io_error("磁盘已满 (" + message + ")");
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_PROTOCOL: return Status::io_error(message);
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Status::io_error("the database is in use (" + message + ")");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Status::corrupt(message);
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG: return Status::limit_exceeded(message);
    default: return Status::invalid_argument(message);
    }
}

Status sqlite_failure(sqlite3* db) {
    if (!db) return Status::limit_exceeded("out of memory");
    return sqlite_failure(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

}  // namespace tabulon::engine
