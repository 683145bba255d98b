#pragma once
// Binding and translation: every name of a parsed statement is resolved against the catalog
// (case-insensitively), every expression gets its Jet type, and the result is written as
// SQLite SQL with Jet's meaning (collation, mixed comparisons, Like, functions, output names).

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ast.h"
#include "engine/catalog.h"
#include "formats/status.h"
#include "formats/table.h"

namespace tabulon::engine {

struct ScopeTable {
    std::string name;       // the name statements use: the table's own name or its alias
    std::string sql_name;   // how the SQL refers to it (quoted)
    std::vector<Field> fields;
};

struct Scope {
    std::vector<ScopeTable> tables;
    const Scope* outer = nullptr;
    int level = 0;   // how many SELECTs enclose this one
};

struct BoundExpr {
    std::string sql;
    Field type;                  // the Jet type of the value (name unused)
    bool null_literal = false;
    bool literal = false;
    bool aggregate = false;
    bool is_column = false;      // a plain column reference
    std::string column;          // its own name
    std::string table;           // its table's name
};

struct SelectSql {
    std::string sql;                    // the whole SELECT
    std::vector<Field> fields;          // output columns, named as Jet names them
    std::vector<std::string> item_sql;  // each output expression
    std::string from_sql;
    std::string where_sql;              // empty when there is no WHERE
    std::vector<std::pair<std::string, std::string>> equalities;  // top-level "a = b" of WHERE
    bool plain = false;                 // no DISTINCT, TOP, GROUP BY, HAVING, ORDER BY
    // The level of the outermost scope one of its columns (its subqueries' included) was found
    // in: a subquery whose columns are all found at its own level or deeper is not correlated.
    int outermost_reference = INT_MAX;
    bool holds_in_list_set = false;     // it, or a subquery of it, reads a list into a set
    // The SQL of the one GROUP BY term when it is a text column grouped by its jet_key (its
    // groups then come in the byte order of their keys); empty otherwise.
    std::string jet_key_group;
};

// Loads an external table of a FROM list (through its driver) and describes it.
using SourceLoader = std::function<Status(const TableRef&, ScopeTable& out)>;

class Translator {
public:
    Translator(const Catalog& catalog, SourceLoader loader)
        : catalog_(catalog), loader_(std::move(loader)) {}

    Status select(const Select& s, const Scope* outer, SelectSql& out);
    // The statement changes none of the tables it reads (a SELECT, with or without INTO): an
    // uncorrelated In list of integers may then be read ahead into a set (see in_list_set.h).
    void reads_only() { reads_only_ = true; }
    Status expr(const Expr& e, const Scope& scope, BoundExpr& out);
    // FROM list: fills the scope and writes the SQL of the list.
    Status from_list(const std::vector<TableRefPtr>& from, Scope& scope, std::string& sql);
    // A column reference (t.c, [t]![c], c) to its scope table and field.
    Status resolve_column(const Expr& e, const Scope& scope, const ScopeTable*& table,
                          const Field*& field);

private:
    // The parser refuses trees higher than kMaxExpressionDepth; a tree built any other way is
    // held to the same limit here, one level per expression or SELECT on the way down.
    class Level {
    public:
        explicit Level(Translator& t) : t_(t) { ++t_.depth_; }
        ~Level() { --t_.depth_; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
        bool too_deep() const;

    private:
        Translator& t_;
    };
    // Counts the aggregate calls whose arguments are being translated.
    class InsideAggregate {
    public:
        InsideAggregate(Translator& t, bool aggregate) : t_(t), aggregate_(aggregate) {
            if (aggregate_) ++t_.state_.aggregate_depth;
        }
        ~InsideAggregate() {
            if (aggregate_) --t_.state_.aggregate_depth;
        }
        InsideAggregate(const InsideAggregate&) = delete;
        InsideAggregate& operator=(const InsideAggregate&) = delete;

    private:
        Translator& t_;
        bool aggregate_;
    };
    // What the translation learns of the SELECT it is in as it goes. Each SELECT starts its own;
    // a subquery's tells the SELECT around it only what concerns that one (merge_subquery).
    struct SelectState {
        int aggregate_depth = 0;   // aggregate calls whose arguments are being translated
        // Set when an aggregate is translated whose value depends on the order of its group's
        // rows.
        bool group_row_order_matters = false;
        // Set when a column is translated outside any aggregate's arguments; of a group, SQLite
        // gives such a column's value from one of its rows.
        bool bare_column_seen = false;
        int outermost_reference = INT_MAX;   // as SelectSql's
        int in_list_sets = 0;                // jet_in_list calls written so far
    };
    void merge_subquery(const SelectState& sub);

    Status bind_expr(const Expr& e, const Scope& scope, BoundExpr& out);
    Status bind_select(const Select& s, const Scope* outer, SelectSql& out);
    Status table_ref(const TableRef& t, Scope& scope, std::string& sql);
    // One per kind of expression (translate_expr.cpp, translate_operators.cpp).
    Status column(const Expr& e, const Scope& scope, BoundExpr& out);
    Status unary(const Expr& e, const Scope& scope, BoundExpr& out);
    Status binary(const Expr& e, const Scope& scope, BoundExpr& out);
    Status chain(const Expr& e, const Scope& scope, BoundExpr& out);
    Status exclusive_or(const Expr& e, const Scope& scope, BoundExpr& out);
    Status comparison(const Expr& e, const Scope& scope, BoundExpr& out);
    Status arithmetic(const Expr& e, const Scope& scope, BoundExpr& out);
    Status concatenation(const Expr& e, const Scope& scope, BoundExpr& out);
    Status call(const Expr& e, const Scope& scope, BoundExpr& out);
    Status in_list(const Expr& e, const Scope& scope, BoundExpr& out);
    Status in_select(const Expr& e, const Scope& scope, BoundExpr& out);
    Status exists(const Expr& e, const Scope& scope, BoundExpr& out);
    Status between(const Expr& e, const Scope& scope, BoundExpr& out);
    Status is_null(const Expr& e, const Scope& scope, BoundExpr& out);
    Status like(const Expr& e, const Scope& scope, BoundExpr& out);
    Status subquery(const Expr& e, const Scope& scope, BoundExpr& out);
    // The operands of a binary node, each translated.
    Status operands(const Expr& e, const Scope& scope, std::vector<BoundExpr>& out);
    Status select_items(const Select& s, const Scope& scope, SelectSql& out);
    Status group_term_sql(const BoundExpr& term, std::string& out) const;

    const Catalog& catalog_;
    SourceLoader loader_;
    int depth_ = 0;
    bool reads_only_ = false;
    SelectState state_;
};

// "a" compared with "b" with Jet's rules for mixed text and numbers.
std::string compare_sql(const BoundExpr& a, const std::string& op, const BoundExpr& b);
std::string string_literal(const std::string& text);

}  // namespace tabulon::engine
