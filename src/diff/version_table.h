#pragma once
// One version of the compared table as it lies in the work database: its fields (named from its
// first row when that row is a header the import could not take), read in stored order with each
// record's rowid, and single records fetched again by rowid. Only rowids and keys are held in
// memory while the versions are compared; whole records stay on disk.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/connection.h"
#include "engine/statement_reader.h"
#include "formats/status.h"
#include "formats/table.h"

struct sqlite3_stmt;

namespace tabulon::diff {

struct VersionTable {
    std::string stored_name;   // the table's name in the work database
    std::vector<Field> fields;
    std::vector<std::string> stored_columns;  // the fields' names in the work database
    int64_t header_rowid = 0;  // a first row that named the columns, skipped by the readers; 0 none
};

// The table `name` of the connection's database. first_row_names: the first stored row holds the
// column names (a text file read without a header), named by the same rules a sheet's header
// row follows.
Status open_version(engine::Connection& c, const std::string& name, bool first_row_names,
                    VersionTable& out);

// Every record of a version in stored order: all its fields, or only those at `columns` (the
// key columns: reading fewer fields is most of what makes the passes over keys fast).
class VersionCursor {
public:
    Status open(engine::Connection& c, const VersionTable& table);
    Status open(engine::Connection& c, const VersionTable& table, const std::vector<size_t>& columns);
    // row gets one value per field read; has_row false at the end.
    Status next(Row& row, int64_t& rowid, bool& has_row);

private:
    std::unique_ptr<engine::StatementReader> reader_;
    Row with_rowid_;
    int64_t header_rowid_ = 0;
};

// Records of a version by rowid, one prepared statement run again and again.
class VersionFetcher {
public:
    Status open(engine::Connection& c, const VersionTable& table);
    Status fetch(int64_t rowid, Row& row);

private:
    std::unique_ptr<engine::StatementReader> reader_;
    sqlite3_stmt* statement_ = nullptr;  // owned by reader_, rewound for every fetch
    std::string what_;
};

}  // namespace tabulon::diff
