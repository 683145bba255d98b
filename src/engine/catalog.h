#pragma once
// The tables and columns of a work database, read from SQLite's schema with the Jet types kept
// in the declared types (jet_types.h). Names are found without regard to letter case.

#include <optional>
#include <string>
#include <vector>

#include "formats/status.h"
#include "formats/table.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tabulon::engine {

struct TableInfo {
    std::string name;  // as stored
    std::vector<Field> fields;
    // The counter column that is the table's rowid (rowid_counter.h); empty when there is none.
    std::string rowid_counter;
};

class Catalog {
public:
    explicit Catalog(sqlite3* db) : db_(db) {}
    // The user tables, in creation order.
    Status list_tables(std::vector<std::string>& out) const;
    // The table called `name` in any letter case: not_found "unknown table <name>" when there is
    // none, SQLite's failure when the schema cannot be read.
    Status find(const std::string& name, TableInfo& out) const;
    // Whether a table called `name` exists; fails only when the schema cannot be read.
    Status exists(const std::string& name, bool& out) const;
    // The stored name of an index of this table called `name` in Jet's terms; empty when none.
    Status find_index(const std::string& table, const std::string& name,
                      std::optional<std::string>& out) const;

    // Whether some index of the table (its stored name) has `column` as its first column: SQLite
    // can then read that column's values in order instead of sorting them.
    Status index_leads_with(const std::string& table, const std::string& column, bool& out) const;
    // The collation a column of a table is declared with ("BINARY" when none).
    Status column_collation(const std::string& table, const std::string& column,
                            std::string& out) const;

private:
    // The table when there is one, nothing when not; a failure only when SQLite fails.
    Status lookup(const std::string& name, std::optional<TableInfo>& out) const;
    // Prepares sql, binding `bound` to ?1 when the statement has one.
    Status prepare(const char* sql, const std::string& bound, sqlite3_stmt*& out) const;

    sqlite3* db_;
};

// Runs SQL that returns no rows; on failure SQLite's message, its kind by the result code.
Status exec_sql(sqlite3* db, const std::string& sql);
// The first column of the first row of a query, `bound` given to ?1, ?2, ...; `found` is false
// when the query gives no row.
Status query_text(sqlite3* db, const std::string& sql, const std::vector<std::string>& bound,
                  std::string& out, bool& found);

// Prefix of tables the engine makes for itself (loaded sources, rebuilds); never listed.
inline constexpr const char* kInternalPrefix = "__tabulon_";

}  // namespace tabulon::engine
