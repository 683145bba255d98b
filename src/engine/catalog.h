#pragma once
// The tables and columns of a work database, read from SQLite's schema with the Jet types kept
// in the declared types (jet_types.h). Names are found without regard to letter case.

#include <optional>
#include <string>
#include <vector>

#include "formats/status.h"
#include "formats/table.h"

struct sqlite3;

namespace tabulon::engine {

struct TableInfo {
    std::string name;  // as stored
    std::vector<Field> fields;
};

class Catalog {
public:
    explicit Catalog(sqlite3* db) : db_(db) {}
    // The user tables, in creation order.
    Status list_tables(std::vector<std::string>& out) const;
    std::optional<TableInfo> find(const std::string& name) const;
    bool exists(const std::string& name) const { return find(name).has_value(); }
    // The stored name of an index of this table called `name` in Jet's terms, if any.
    std::optional<std::string> find_index(const std::string& table, const std::string& name) const;

private:
    sqlite3* db_;
};

// Runs SQL that returns no rows; the SQLite message on failure.
Status exec_sql(sqlite3* db, const std::string& sql);

// Prefix of tables the engine makes for itself (loaded sources, rebuilds); never listed.
inline constexpr const char* kInternalPrefix = "__tabulon_";

}  // namespace tabulon::engine
