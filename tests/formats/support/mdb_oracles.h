#pragma once
// The independent readers the Access tests compare with: the npm package mdb-reader (through
// mdb_reader_dump.mjs) and the mdbtools command-line tools. Each is skipped when missing.

#include <string>
#include <vector>

#include "formats/table.h"

namespace tabulon::testing {

struct OracleColumn {
    std::string name;
    std::string type;  // mdb-reader's type name: "text", "long", "datetime", ...
};

struct OracleTable {
    std::string name;
    std::vector<OracleColumn> columns;
    std::vector<std::vector<std::string>> rows;  // "kind:value" as mdb_reader_dump.mjs prints
};

std::string fixture_path(const std::string& name);  // $TABULON_FIXTURE_DIR/mdb/name

bool have_mdb_reader();
bool have_mdbtools();
// Runs a shell command; returns its stdout and sets exit_code.
std::string run_command(const std::string& command, int& exit_code);
std::string shell_quote(const std::string& s);

// Reads a database with mdb-reader; false with a message when it fails.
// With stride k only rows 0, k, 2k, ... are kept (at index row / k); rows_seen counts them all
// as mdb-reader decoded them.
bool read_with_mdb_reader(const std::string& path, std::vector<OracleTable>& out,
                          std::string& error, size_t stride = 1);

// True when mdb-reader's value matches ours for a column of this type; mdb-reader's dates are
// compared to a millisecond, its currency text exactly, its GUIDs without case and braces.
bool oracle_matches(const std::string& oracle, const Value& ours, FieldType type);
std::string describe(const Value& v);

std::string to_hex(const std::string& bytes);
std::string from_hex(const std::string& hex);

}  // namespace tabulon::testing

namespace tabulon::testing {

// mdb-export rows of a table: tab-separated, C escapes, "<NULL>" for null, binary in hex,
// dates as %Y-%m-%d %H:%M:%S.
bool read_with_mdb_export(const std::string& path, const std::string& table,
                          std::vector<std::vector<std::string>>& rows, std::string& error);
// True when mdb-export's cell matches our value, minding mdbtools 1.0.0's quirks: dates outside
// days 0..1e6 print as 1900-01-00 (upstream issue #367), Binary values end at a zero byte,
// characters beyond U+FFFF print as "??".
bool mdb_export_matches(const std::string& cell, const Value& ours, FieldType type);
// The OLE date as days and seconds (Jet's rule for negative values: the day, then the time).
void ole_date_parts(double v, int64_t& days, int64_t& seconds);

}  // namespace tabulon::testing
