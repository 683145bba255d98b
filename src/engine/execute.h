#pragma once
// Running parsed statements on a work database. Connection::execute wraps each call in a
// savepoint, so a refusal anywhere leaves the database as it was.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ast.h"
#include "engine/catalog.h"
#include "engine/translate.h"
#include "formats/status.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tabulon::engine {

struct ExecContext {
    sqlite3* db;
    Catalog catalog;
    std::function<void(int64_t)> progress;
    std::vector<std::string> loaded_tables;  // external sources copied in for this statement
    int counter = 0;

    ExecContext(sqlite3* d, std::function<void(int64_t)> p)
        : db(d), catalog(d), progress(std::move(p)) {}
    // A name for a table of the engine's own ("__tabulon_source_1"), free in this database: a
    // user's table may be called anything, this prefix included. Never shown to the user.
    Status internal_name(const std::string& what, std::string& out);
    // A loader for Translator: reads an external source through its driver into a table.
    SourceLoader source_loader();
};

Status execute_select(ExecContext& ctx, const Statement& s);
Status execute_create_table(ExecContext& ctx, const Statement& s);
Status execute_drop_table(ExecContext& ctx, const Statement& s);
Status execute_create_index(ExecContext& ctx, const Statement& s);
Status execute_drop_index(ExecContext& ctx, const Statement& s);
Status execute_alter_add(ExecContext& ctx, const Statement& s);
Status execute_alter_column(ExecContext& ctx, const Statement& s);
Status execute_alter_drop(ExecContext& ctx, const Statement& s);
Status execute_update(ExecContext& ctx, const Statement& s);
Status execute_delete(ExecContext& ctx, const Statement& s);
Status execute_insert(ExecContext& ctx, const Statement& s);

// The scope of an UPDATE or DELETE table list (each table once).
Status table_scope(ExecContext& ctx, const std::vector<std::string>& tables, Scope& scope);
// A value as a column of that type stores it: converted by Jet's rules when the types differ.
std::string stored_value_sql(const BoundExpr& v, const Field& column);

// Creates a table with these fields (declared types with Jet metadata). Refusals call the table
// `shown` (a loaded source's own name, where `name` is one of the engine's), name when empty.
Status create_table_sql(ExecContext& ctx, const std::string& name, const std::vector<Field>& fields,
                        const std::string& shown = std::string());
// Rebuilds the table with `fields`, each new column filled from the SQL in `values` over the old
// row; the rows keep their rowids and order, the table its name and indexes. A value the new
// columns refuse is reported as "<copy_refusal>: <SQLite's reason>" (the reason alone when empty).
Status rebuild_table(ExecContext& ctx, const TableInfo& info, const std::vector<Field>& fields,
                     const std::vector<std::string>& values, const std::string& copy_refusal);
// Copies every row of reader into table (which has reader's fields, in order).
Status copy_rows(ExecContext& ctx, const std::string& table, TableReader& reader);
// Prepares SQL; the SQLite message on failure.
Status prepare(sqlite3* db, const std::string& sql, struct sqlite3_stmt** out);
// A prepared statement finalized when its owner goes.
struct FinalizeStatement {
    void operator()(sqlite3_stmt* stmt) const;
};
using OwnedStatement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

}  // namespace tabulon::engine
