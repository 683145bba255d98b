#pragma once
// x In (SELECT y FROM ...) over an integer column y, answered from the subquery's values read
// once per statement into a sorted array (or a bitmap, when they lie close together):
// jet_in_list(x, 'SELECT ...'). SQLite builds such a list as an index b-tree, one insert per
// value in the subquery's order, which for a list of a million row numbers is most of the
// statement's time (the first record per key: keeping the rows whose number is in the list).
//
// The answer is SQL's: 1 when x equals a value of the list; otherwise Null when x is Null or
// the list holds a Null, and 0 (Null In an empty list is 0). Values compare as SQLite compares
// those of an integer column with a number column: numbers by value, any text or blob that
// such a column holds by its bytes.
//
// The subquery must not name the statement's own outer tables (it is run on its own), and the
// statement must not change what it reads while its rows are read: SELECT and SELECT INTO.

struct sqlite3;

namespace tabulon::engine {

void register_in_list_function(sqlite3* db);

}  // namespace tabulon::engine
