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
                     // a chain of "and", "or", "&", of "+" and "-" or of "*" and "/" is one
                     // node holding all its operands (two or more args), so a long condition or
                     // sum stays one level high; ops holds the operator before each of args[1..]
                     // (link_op), op the first of them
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
    std::vector<std::string> ops;   // binary: the operator before each of args[1..]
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

// The operator joining args[i] (i >= 1) of a binary node to the operands before it; op where the
// node holds no list of its own.
inline const std::string& link_op(const Expr& e, size_t i) {
    return i - 1 < e.ops.size() ? e.ops[i - 1] : e.op;
}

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
