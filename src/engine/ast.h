#pragma once
// The parsed form of a Jet statement. Nodes keep names as written (brackets removed) and the
// byte offset where they began, for messages. print_statement() writes a tree back as Jet SQL.
// Every pass over a tree recurses on it; the parser refuses a tree higher than
// kMaxExpressionDepth (parser.h), so each node carries its height (a leaf is 1).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/external_database.h"
#include "formats/table.h"

namespace tabulon::engine {

struct Select;

struct Expr {
    enum class Kind {
        number,      // text: as written
        string,      // text: content
        date,        // number: day number; text: as written
        null,
        column,      // table (may be empty) . text
        star,        // table (may be empty) . *
        unary,       // op: "not", "-", "+"; args[0]
        binary,      // op: "and" "or" "xor" "=" "<>" "<" "<=" ">" ">=" "&" "+" "-" "*" "/" "\\" "mod" "^";
                     // "and" and "or" hold the whole chain (two or more args), so a long
                     // condition stays one level high
        call,        // text: function name; args; star_arg for Count(*)
        in_list,     // args[0] in (args[1..]); negated
        in_select,   // args[0] in (select); negated
        exists,      // exists (select); negated
        between,     // args[0] between args[1] and args[2]; negated
        is_null,     // args[0] is null; negated
        like,        // args[0] like args[1]; negated
        subquery,    // (select) as a value
    };
    Kind kind = Kind::null;
    std::string op;
    std::string text;
    std::string table;
    double number = 0;
    bool negated = false;
    bool star_arg = false;
    bool parenthesized = false;
    std::vector<std::unique_ptr<Expr>> args;
    std::unique_ptr<Select> select;
    size_t offset = 0;
    int height = 1;
};
using ExprPtr = std::unique_ptr<Expr>;

// A table in a FROM list: a named table, an external one, or a join of two.
struct TableRef {
    enum class Kind { named, external, join };
    Kind kind = Kind::named;
    std::string name;                 // named: table; external: table inside the clause
    std::string alias;
    ExternalDatabase external;
    std::string join_type;            // "inner", "left", "right"
    std::unique_ptr<TableRef> left, right;
    ExprPtr on;
    bool parenthesized = false;
    size_t offset = 0;
    int height = 1;
};
using TableRefPtr = std::unique_ptr<TableRef>;

struct SelectItem {
    ExprPtr expr;
    std::string alias;
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
};

// SELECT ... [INTO target] FROM ...; the target is a table or an external table.
struct Select {
    bool distinct = false;
    int64_t top = -1;
    std::vector<SelectItem> items;
    bool has_into = false;
    bool into_external = false;
    std::string into_table;
    ExternalDatabase into_database;
    std::vector<TableRefPtr> from;
    ExprPtr where;
    std::vector<ExprPtr> group_by;
    ExprPtr having;
    std::vector<OrderItem> order_by;
    size_t offset = 0;
    int height = 1;   // one more than its highest expression or table
};

struct ColumnDef {
    std::string name;
    std::string type_word;
    int length = -1;
    bool identity = false;   // identity(1,1), counter, autoincrement
    bool not_null = false;
};

struct Statement {
    enum class Kind {
        select, create_table, drop_table, create_index, drop_index, alter_add, alter_column,
        alter_drop, update, delete_rows, insert,
    };
    Kind kind = Kind::select;
    std::unique_ptr<Select> select;            // select; insert ... select
    std::string table;                         // every other kind
    std::string name;                          // index name; column name
    std::vector<ColumnDef> columns;            // create table; alter add / alter column (one)
    std::vector<std::string> names;            // create index columns; insert columns
    std::vector<bool> descending;              // create index
    bool unique = false;                       // create index
    std::vector<std::string> tables;           // update / delete table list
    std::vector<std::pair<ExprPtr, ExprPtr>> assignments;   // update: target column, value
    std::vector<std::vector<ExprPtr>> values;  // insert ... values (...), (...)
    ExprPtr where;
};

std::string print_statement(const Statement& s);
std::string print_expr(const Expr& e);

}  // namespace tabulon::engine
