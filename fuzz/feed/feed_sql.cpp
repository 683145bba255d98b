// A statement through the engine's front half: tokens, the parse tree, the printed tree, and the
// SQLite text the translator writes against a small catalog. Nothing is run and no external
// source is loaded.
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/catalog.h"
#include "engine/connection.h"
#include "engine/jet_types.h"
#include "engine/lexer.h"
#include "engine/parser.h"
#include "engine/translate.h"
#include "feed/feed.h"
#include "feed/scratch_folder.h"

namespace tabulon::fuzz {
namespace {

// Tables the statement can name: those of the engine's statement tests (1_1, 2_1, 3_1) and
// one column of every type.
constexpr const char* kTables[] = {
    "create table 1_1 (F1 varchar, F2 long, F3 double)",
    "create table 2_1 (F1 varchar, F2 datetime, F3 memo)",
    "create table 3_1 (F2 varchar)",
    ("create table t (a text(50), b long, c double, d datetime, e bit, f currency, g memo,"
     " h integer, i single, j byte, k counter)"),
};

engine::Connection& work_database() {
    static engine::Connection* connection = [] {
        const std::filesystem::path path = scratch_folder() + "/work.mdb";
        auto* c = new engine::Connection;
        Status made = engine::create_work_database(path);
        if (made.is_ok()) made = c->open_path(path);
        for (const char* sql : kTables)
            if (made.is_ok()) made = c->execute(sql);
        if (!made.is_ok()) {
            std::fprintf(stderr, "fuzz work database: %s\n", made.to_string().c_str());
            std::abort();
        }
        return c;
    }();
    return *connection;
}

void translate(const engine::Statement& s, const engine::Catalog& catalog) {
    engine::Translator tr(catalog, nullptr);
    if (s.select) {
        engine::SelectSql q;
        (void)tr.select(*s.select, nullptr, q);   // a refusal is an outcome like any other
    }
    engine::Scope scope;
    for (const std::string& name : s.tables) {
        engine::TableInfo info;
        if (!catalog.find(name, info).is_ok()) return;
        scope.tables.push_back({info.name, engine::quote_name(info.name), info.fields});
    }
    engine::BoundExpr bound;
    for (const auto& [target, value] : s.assignments) {
        const engine::ScopeTable* table = nullptr;
        const Field* field = nullptr;
        (void)tr.resolve_column(*target, scope, table, field);   // refusals are outcomes
        (void)tr.expr(*value, scope, bound);
    }
    for (const auto& row : s.values)
        for (const auto& value : row) (void)tr.expr(*value, scope, bound);
    if (s.where) (void)tr.expr(*s.where, scope, bound);
}

}  // namespace

void feed_sql(std::string_view input) {
    const std::string sql(input);
    std::vector<engine::Token> tokens;
    if (!engine::tokenize(sql, tokens).is_ok()) return;
    for (const engine::Token& t : tokens) (void)engine::character_position(sql, t.offset);
    engine::Statement statement;
    if (!engine::parse_statement(sql, statement).is_ok()) return;
    (void)engine::print_statement(statement);
    translate(statement, engine::Catalog(work_database().handle()));
}

}  // namespace tabulon::fuzz
