#pragma once
// SQLite's failures as Status. The kind is decided by SQLite's result code, never by words in its
// message, so that a full disk, an I/O error, a database in use or a damaged file reach the user
// as what they are, and only a statement SQLite refused counts as bad input.

#include <string>

#include "formats/status.h"

struct sqlite3;

namespace tabulon::engine {

// The Status for result code `code` (primary or extended) with SQLite's message. A full disk is
// io_error with "disk full" leading the message; busy and locked are io_error "the database is in
// use by another program; try again later";
// corrupt and not-a-database are corrupt; a statement nested too deeply for SQLite is
// limit_exceeded "expression nested too deeply", as the engine's own refusal; any other refused statement is
// invalid_argument.
Status sqlite_failure(int code, const std::string& message);

// The same for the last failure on db (its error code and message).
Status sqlite_failure(sqlite3* db);

// True for the codes that mean another connection holds the database (busy, locked).
bool sqlite_in_use(int code);

// The program's words for a database another connection holds (the path may be empty).
inline constexpr const char* kInUse = "in use by another program";
Status sqlite_in_use_failure(const std::string& database);

}  // namespace tabulon::engine
