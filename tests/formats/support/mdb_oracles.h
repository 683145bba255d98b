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

std::string fixture_path(const std::string& name);  // $TABULON_SHARED_DIR/fixtures/mdb/name
std::string scratch_path(const std::string& name);  // a fresh path under the build folder

bool have_mdb_reader();
bool have_mdbtools();
// Runs a shell command; returns its stdout and sets exit_code.
std::string run_command(const std::string& command, int& exit_code);
std::string shell_quote(const std::string& s);

// Reads a database with mdb-reader; false with a message when it fails.
bool read_with_mdb_reader(const std::string& path, std::vector<OracleTable>& out,
                          std::string& error);

// True when mdb-reader's value matches ours for a column of this type; mdb-reader's dates are
// compared to a millisecond, its currency text exactly, its GUIDs without case and braces.
bool oracle_matches(const std::string& oracle, const Value& ours, FieldType type);
std::string describe(const Value& v);

std::string to_hex(const std::string& bytes);
std::string from_hex(const std::string& hex);

}  // namespace tabulon::testing
