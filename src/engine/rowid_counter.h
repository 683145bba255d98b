#pragma once
// A counter column that is the table's rowid. An identity column added to a table whose rows
// are stored as rowids 1 … n (filled once, never thinned) numbers each row by its rowid, so it
// is added as SQLite's INTEGER PRIMARY KEY by a change of the schema alone: no row is
// rewritten, and a lookup or join on the number is a rowid lookup. The rows keep their numbers
// through updates and deletes, and new rows continue the count from the largest number, as
// with a stored counter. A statement that writes the column itself first stores it as an
// ordinary counter with the same numbers (store_rowid_counter), since a rowid cannot repeat or
// be Null where a stored counter can.

#include <string>

#include "engine/catalog.h"
#include "formats/status.h"

struct sqlite3;

namespace tabulon::engine {

struct ExecContext;

// Adds the counter column `name` at the end of the table as its rowid. `added` is false, and
// nothing changed, when the table cannot take one (it has a rowid column or a primary key, or
// a schema text this does not recognise); the caller then stores the numbers.
Status add_rowid_counter(sqlite3* db, const TableInfo& info, const std::string& name, bool& added);

// Rebuilds the table with its rowid counter stored as an ordinary counter column holding the
// same numbers; `info` is read again. Nothing happens when the table has no rowid counter.
Status store_rowid_counter(ExecContext& ctx, TableInfo& info);

// The condition that keeps an index on a rowid counter column empty: the table is ordered by
// the column already, so the index would only repeat it; it is kept for its name.
std::string rowid_index_condition(const std::string& column);
// An index's SQL as made on a table whose counter is stored: the empty index on a rowid
// counter becomes a full one; any other is kept as it is.
std::string stored_counter_index_sql(const std::string& sql);

}  // namespace tabulon::engine
