#pragma once
// Runs a statement test file (tests/sql/<feature>/<case>.test) against a fresh work database.
//
//   # comment
//   statement ok                      the statement (up to a blank line) succeeds
//   statement error <text>            it is refused with a reason containing <text>
//   query                             a SELECT; after ---- the expected CSV: header, then rows
//   table <name>                      the table's content in stored order, as CSV after ----
//   fields <name>                     after ----, one "NAME ADO_CODE SIZE" line per field
//   memory <db> <table>               a table of the test driver ("Memory" clauses): after
//                                     ----, a "name:type[:size]" header line, then CSV rows
//   memory-dump <db> <table>          the test driver's table as CSV after ----
//
// In round-trip mode every statement is parsed, printed back as Jet SQL, and the printed text
// is what runs: the printer is tested by the whole suite.

#include <string>
#include <vector>

namespace tabulon::testing {

struct SqlLogicFailure {
    int line;
    std::string message;
};

std::vector<SqlLogicFailure> run_sql_logic_file(const std::string& path, bool round_trip);

}  // namespace tabulon::testing
