// Expressions to SQLite SQL: literals, columns, calls, the predicates (In, Between, Is Null,
// Like, Exists) and subqueries; operators are in translate_operators.cpp. Text comparisons fold
// case through the JET collation (declared on every text column; added here where neither side
// is a column); text against a number compares as a number when the text reads as one and
// never matches otherwise (jet_num).
#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/jet_functions.h"
#include "engine/jet_types.h"
#include "engine/jet_values.h"
#include "engine/parser.h"
#include "engine/refusal_words.h"
#include "engine/translate_internal.h"

namespace tabulon::engine {
namespace {

// An aggregate whose value does not depend on the order of its group's rows: a count, or the
// least or greatest number or date (of texts equal without regard to case, the one met first
// would be kept).
bool order_free_aggregate(const JetFunction& f, const std::vector<BoundExpr>& args) {
    // Count never depends on row order. Min and Max are free of it only when their first argument
    // is not text. Every other aggregate, and a Min or Max with no argument, counts as depending
    // on the order.
    if (iequals(f.name, "Count")) return true;
    if (!iequals(f.name, "Min") && !iequals(f.name, "Max")) return false;
    return !args.empty() && !holds_text(args[0].type.type);
}

// The result is marked as a literal, which date_literal_for and the other callers test for.
BoundExpr literal(FieldType type, std::string sql) {
    BoundExpr out;
    out.literal = true;
    out.type = of_type(type);
    out.sql = std::move(sql);
    return out;
}

// A number written with no point or exponent that lies within the 32-bit range is a Long; anything
// else is a Double. For example, 3000000000 has no point but is out of range, so it becomes a
// Double written with its own digits. An integral number's text is rewritten from its value by
// number_text only when e.op is set.
BoundExpr number_literal(const Expr& e) {
    const bool integral = e.text.find_first_of(".eE") == std::string::npos;
    const bool fits = e.number >= -2147483648.0 && e.number <= 2147483647.0;
    return literal(integral && fits ? FieldType::Long : FieldType::Double,
                   integral ? (e.op.empty() ? e.text : number_text(e.number)) : real_literal(e.number));
}

// A Null is typed Text and flagged, so a caller such as IIf's choice of type can tell it apart
// from a text literal.
BoundExpr null_literal() {
    BoundExpr out = literal(FieldType::Text, "NULL");
    out.null_literal = true;
    return out;
}

// The message for a call with the wrong number of arguments, empty when the count is right.
std::string argument_count_refusal(const JetFunction& f, int n) {
    // A function taking 2 to 3 arguments that is given 1 gets "takes 2 to 3 arguments". The plural
    // follows max_args, so a function taking 0 to 1 reads "argument".
    if (n >= f.min_args && n <= f.max_args) return "";
    const std::string count = f.min_args == f.max_args
                                  ? std::to_string(f.min_args)
                                  : std::to_string(f.min_args) + " to " + std::to_string(f.max_args);
    return "function " + std::string(f.name) + " (" + std::string(f.description) + ") takes " +
           count + " argument" + (f.max_args == 1 ? "" : "s");
}

}  // namespace

Field of_type(FieldType t, int size) {
    Field f;
    f.type = t;
    f.size = size;
    return f;
}

// %.17g prints enough digits to read the same double back. A result with no point, exponent or 'n'
// (as in nan and inf) gets ".0" so that SQLite reads it as a real: 2.0 prints as "2" and becomes
// "2.0".
std::string real_literal(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    std::string s = buf;
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

// A text operand is wrapped in jet_num so that it compares as a number; any other operand passes
// through unchanged.
std::string as_number_sql(const BoundExpr& e) {
    return is_text(e) ? "jet_num(" + e.sql + ")" : e.sql;
}

// Only a text literal facing a DateTime operand is touched. If it parses as a date, it becomes
// that date's number and is retyped DateTime; otherwise it stays text.
void date_literal_for(const BoundExpr& other, BoundExpr& e) {
    if (other.type.type != FieldType::DateTime || !e.literal || !is_text(e)) return;
    // Takes off the quotes that string_literal put around the text.
    std::string text = e.sql.substr(1, e.sql.size() - 2);
    if (auto d = parse_date_text(text)) {
        e.sql = real_literal(*d);
        e.type = of_type(FieldType::DateTime);
    }
}

std::string string_literal(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // Each single quote is doubled: it's becomes 'it''s'.
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

// The rules apply in order. Text against a date that is not a Null literal reads the text with
// jet_datenum. Text against a number reads the text with jet_num. Two texts compare under the JET
// collation only when neither is a column, since a column's text already carries it. Anything else
// compares as written.
std::string compare_sql(const BoundExpr& a, const std::string& op, const BoundExpr& b) {
    // Text against a date compares as a date when the text reads as one.
    if (is_text(a) && !b.null_literal && b.type.type == FieldType::DateTime)
        return "(jet_datenum(" + a.sql + ") " + op + " " + b.sql + ")";
    if (is_text(b) && !a.null_literal && a.type.type == FieldType::DateTime)
        return "(" + a.sql + " " + op + " jet_datenum(" + b.sql + "))";
    if (is_text(a) && is_number(b)) return "(jet_num(" + a.sql + ") " + op + " " + b.sql + ")";
    if (is_number(a) && is_text(b)) return "(" + a.sql + " " + op + " jet_num(" + b.sql + "))";
    if (is_text(a) && is_text(b) && !a.is_column && !b.is_column)
        return "(" + a.sql + " COLLATE JET " + op + " " + b.sql + ")";
    return "(" + a.sql + " " + op + " " + b.sql + ")";
}

// The search goes from the innermost scope outward. Each hit lowers outermost_reference to the
// level of the scope where the column was found, and that level later tells whether a subquery
// reads its outer rows.
Status Translator::resolve_column(const Expr& e, const Scope& scope, const ScopeTable*& table,
                                  const Field*& field) {
    for (const Scope* s = &scope; s; s = s->outer) {
        // A qualified name matches the first table with that name in the nearest scope that holds
        // it.
        if (!e.table.empty()) {
            for (const ScopeTable& t : s->tables) {
                if (!iequals(t.name, e.table)) continue;
                for (const Field& f : t.fields)
                    if (iequals(f.name, e.text)) {
                        table = &t;
                        field = &f;
                        state_.outermost_reference = std::min(state_.outermost_reference, s->level);
                        return Status::ok();
                    }
                // If the named table lacks the field, the lookup fails here without trying outer
                // scopes.
                return Status::not_found(std::string(kUnknownColumn) + e.table + "." + e.text);
            }
            continue;
        }
        const ScopeTable* found_table = nullptr;
        const Field* found_field = nullptr;
        for (const ScopeTable& t : s->tables)
            for (const Field& f : t.fields)
                if (iequals(f.name, e.text)) {
                    // The same name found twice in one table is not ambiguous; only a second table
                    // makes it so.
                    if (found_table && found_table != &t)
                        return Status::invalid_argument("ambiguous column " + e.text + " (in " +
                                                        found_table->name + " and " + t.name + ")");
                    found_table = &t;
                    found_field = &f;
                }
        // An unqualified name is taken from the first scope, innermost first, where exactly one
        // table has it.
        if (found_table) {
            table = found_table;
            field = found_field;
            state_.outermost_reference = std::min(state_.outermost_reference, s->level);
            return Status::ok();
        }
    }
    // No scope holds a table with the qualifier's name.
    if (!e.table.empty()) return Status::not_found("unknown table " + e.table);
    return Status::not_found(std::string(kUnknownColumn) + e.text);
}

bool Translator::Level::too_deep() const { return t_.depth_ > kMaxExpressionDepth; }

// Each nested call counts one level through Level, so a tree deeper than kMaxExpressionDepth is
// refused before it recurses further.
Status Translator::expr(const Expr& e, const Scope& scope, BoundExpr& out) {
    Level level(*this);
    if (level.too_deep()) return too_deep_refusal();
    return bind_expr(e, scope, out);
}

Status Translator::bind_expr(const Expr& e, const Scope& scope, BoundExpr& out) {
    // out is reset so that the fields a branch leaves unset start from their defaults.
    out = BoundExpr();
    switch (e.kind) {
    case Expr::Kind::number: out = number_literal(e); return Status::ok();
    case Expr::Kind::string: out = literal(FieldType::Text, string_literal(e.text)); return Status::ok();
    case Expr::Kind::date: out = literal(FieldType::DateTime, real_literal(e.number)); return Status::ok();
    case Expr::Kind::null: out = null_literal(); return Status::ok();
    case Expr::Kind::column: return column(e, scope, out);
    case Expr::Kind::star:
        return Status::invalid_argument("* is allowed only in a select list or Count(*)");
    case Expr::Kind::unary: return unary(e, scope, out);
    case Expr::Kind::binary: return binary(e, scope, out);
    case Expr::Kind::call: return call(e, scope, out);
    case Expr::Kind::in_list: return in_list(e, scope, out);
    case Expr::Kind::in_select: return in_select(e, scope, out);
    case Expr::Kind::exists: return exists(e, scope, out);
    case Expr::Kind::between: return between(e, scope, out);
    case Expr::Kind::is_null: return is_null(e, scope, out);
    case Expr::Kind::like: return like(e, scope, out);
    case Expr::Kind::subquery: return subquery(e, scope, out);
    }
    return Status::invalid_argument("unsupported expression");
}

Status Translator::column(const Expr& e, const Scope& scope, BoundExpr& out) {
    const ScopeTable* t = nullptr;
    const Field* f = nullptr;
    TABULON_RETURN_IF_ERROR(resolve_column(e, scope, t, f));
    out.sql = t->sql_name + "." + quote_name(f->name);
    // A column read outside any aggregate's arguments marks the SELECT as holding a bare column.
    if (state_.aggregate_depth == 0) state_.bare_column_seen = true;
    out.type = *f;
    // The value keeps the field's type without its counter mark.
    out.type.counter = false;
    out.is_column = true;
    out.column = f->name;
    out.table = t->name;
    return Status::ok();
}

// If x is text and no item is text, x is read as a number, or as a date when any item is a date,
// and falls back to its own text when it reads as neither; so a text '12' In (12) matches. If x is
// text, no item is a number and x is not a column, the JET collation is added. If x is a number,
// text items are read with jet_num.
Status Translator::in_list(const Expr& e, const Scope& scope, BoundExpr& out) {
    BoundExpr x;
    TABULON_RETURN_IF_ERROR(expr(*e.args[0], scope, x));
    std::vector<BoundExpr> items(e.args.size() - 1);
    bool all_numbers = true, all_texts = true, any_date = false;
    for (size_t i = 1; i < e.args.size(); ++i) {
        BoundExpr& item = items[i - 1];
        TABULON_RETURN_IF_ERROR(expr(*e.args[i], scope, item));
        // A text literal item becomes a date number when x is a date.
        date_literal_for(x, item);
        all_numbers = all_numbers && !is_text(item);
        all_texts = all_texts && !is_number(item);
        any_date = any_date || item.type.type == FieldType::DateTime;
    }
    std::string left = x.sql;
    if (is_text(x) && all_numbers)
        left = std::string("coalesce(") + (any_date ? "jet_datenum(" : "jet_num(") + x.sql + "), " +
               x.sql + ")";
    else if (is_text(x) && all_texts && !x.is_column)
        left = x.sql + " COLLATE JET";
    std::string list;
    for (const BoundExpr& item : items) {
        if (!list.empty()) list += ", ";
        list += is_number(x) && is_text(item) ? "jet_num(" + item.sql + ")" : item.sql;
    }
    out.sql = "(" + left + (e.negated ? " NOT IN (" : " IN (") + list + "))";
    out.type = of_type(FieldType::YesNo);
    out.aggregate = x.aggregate;
    return Status::ok();
}

// The subquery is translated with the current scope as its outer one, so it can name outer
// columns.
Status Translator::exists(const Expr& e, const Scope& scope, BoundExpr& out) {
    SelectSql sub;
    TABULON_RETURN_IF_ERROR(select(*e.select, &scope, sub));
    out.sql = std::string("(") + (e.negated ? "NOT " : "") + "EXISTS (" + sub.sql + "))";
    out.type = of_type(FieldType::YesNo);
    return Status::ok();
}

Status Translator::between(const Expr& e, const Scope& scope, BoundExpr& out) {
    BoundExpr x, lo, hi;
    TABULON_RETURN_IF_ERROR(expr(*e.args[0], scope, x));
    TABULON_RETURN_IF_ERROR(expr(*e.args[1], scope, lo));
    TABULON_RETURN_IF_ERROR(expr(*e.args[2], scope, hi));
    // A text literal bound becomes a date number when x is a date.
    date_literal_for(x, lo);
    date_literal_for(x, hi);
    // Between becomes x >= lo AND x <= hi, with each side following compare_sql's rules for mixed
    // types; Not negates the whole.
    const std::string lo_sql = compare_sql(x, ">=", lo), hi_sql = compare_sql(x, "<=", hi);
    out.sql = std::string("(") + (e.negated ? "NOT " : "") + "(" + lo_sql + " AND " + hi_sql + "))";
    out.type = of_type(FieldType::YesNo);
    out.aggregate = x.aggregate;
    return Status::ok();
}

Status Translator::is_null(const Expr& e, const Scope& scope, BoundExpr& out) {
    BoundExpr x;
    TABULON_RETURN_IF_ERROR(expr(*e.args[0], scope, x));
    out.sql = "(" + x.sql + (e.negated ? " IS NOT NULL)" : " IS NULL)");
    out.type = of_type(FieldType::YesNo);
    out.aggregate = x.aggregate;
    return Status::ok();
}

Status Translator::like(const Expr& e, const Scope& scope, BoundExpr& out) {
    BoundExpr x, p;
    TABULON_RETURN_IF_ERROR(expr(*e.args[0], scope, x));
    TABULON_RETURN_IF_ERROR(expr(*e.args[1], scope, p));
    // Matching is left to jet_link's counterpart jet_like, which gets the value and the pattern as
    // written.
    out.sql = std::string("(") + (e.negated ? "NOT " : "") + "jet_like(" + x.sql + ", " + p.sql + "))";
    out.type = of_type(FieldType::YesNo);
    out.aggregate = x.aggregate;
    return Status::ok();
}

// A subquery used as a value takes the type of its one column.
Status Translator::subquery(const Expr& e, const Scope& scope, BoundExpr& out) {
    SelectSql sub;
    TABULON_RETURN_IF_ERROR(select(*e.select, &scope, sub));
    if (sub.fields.size() != 1)
        return Status::invalid_argument("a subquery used as a value must return one column");
    out.sql = "(" + sub.sql + ")";
    out.type = sub.fields[0];
    return Status::ok();
}

Status Translator::call(const Expr& e, const Scope& scope, BoundExpr& out) {
    const JetFunction* f = find_jet_function(e.text);
    if (!f) return Status::not_found("unknown function " + e.text);
    // Count(*) counts as one argument for the argument count check.
    const std::string refusal = argument_count_refusal(*f, e.star_arg ? 1 : int(e.args.size()));
    if (!refusal.empty()) return Status::invalid_argument(refusal);
    if (e.star_arg) {
        if (!iequals(f->name, "Count")) return Status::invalid_argument("only Count takes *");
        out.sql = "count(*)";
        out.type = of_type(FieldType::Long);
        out.aggregate = true;
        return Status::ok();
    }
    std::vector<BoundExpr> args(e.args.size());
    // While an aggregate's arguments are translated, the columns inside them are not bare, and an
    // aggregate nested inside them is refused.
    const InsideAggregate inside(*this, f->aggregate);
    for (size_t i = 0; i < e.args.size(); ++i) {
        TABULON_RETURN_IF_ERROR(expr(*e.args[i], scope, args[i]));
        if (f->aggregate && args[i].aggregate)
            return Status::invalid_argument("aggregate " + std::string(f->name) +
                                            " cannot contain another aggregate");
        // A call that is not an aggregate is still an aggregate expression when any of its
        // arguments is.
        out.aggregate = out.aggregate || args[i].aggregate;
    }
    if (f->aggregate && !order_free_aggregate(*f, args)) state_.group_row_order_matters = true;
    // IIf becomes a CASE. Its type is the true branch's, or the false branch's when the true
    // branch is the Null literal, so IIf(c, Null, 5) is a Long.
    if (iequals(f->name, "IIf")) {
        out.sql = "(CASE WHEN " + args[0].sql + " THEN " + args[1].sql + " ELSE " + args[2].sql + " END)";
        out.type = args[1].null_literal ? args[2].type : args[1].type;
        return Status::ok();
    }
    // Other calls use the function's SQLite name, and e.op "distinct" puts DISTINCT inside the
    // parentheses.
    std::string sql = std::string(f->sqlite_name) + "(" + (e.op == "distinct" ? "DISTINCT " : "");
    for (size_t i = 0; i < args.size(); ++i) sql += (i ? ", " : "") + args[i].sql;
    out.sql = sql + ")";
    out.aggregate = out.aggregate || f->aggregate;
    // The result takes its first argument's type when the function says so, and otherwise the
    // function's fixed result type.
    out.type = f->result_from_argument && !args.empty() ? args[0].type : of_type(f->result);
    out.type.counter = false;
    // A Sum of Currency stays Currency.
    if (iequals(f->name, "Sum") && !args.empty() && args[0].type.type == FieldType::Currency)
        out.type = of_type(FieldType::Currency);
    // A text result of fixed type gets a size of 255.
    if (holds_text(out.type.type) && !f->result_from_argument) out.type.size = 255;
    return Status::ok();
}

// x [NOT] IN (SELECT y FROM ... WHERE ... x = y ...): the subquery yields only values equal to
// x, so the test is whether a matching row exists. Written as [NOT] EXISTS it lets SQLite look
// the key up in an index instead of building the subquery's list for every outer row.
Status Translator::in_select(const Expr& e, const Scope& scope, BoundExpr& out) {
    BoundExpr x;
    TABULON_RETURN_IF_ERROR(expr(*e.args[0], scope, x));
    SelectSql sub;
    TABULON_RETURN_IF_ERROR(select(*e.select, &scope, sub));
    // A subquery holding a set of its own stays a plain list: its text would otherwise be
    // quoted inside the outer one's, twice as long at every level.
    const bool holds_set = sub.holds_in_list_set;
    // The subquery is correlated when it reads a column found at this scope's level or an outer
    // one.
    const bool correlated = sub.outermost_reference <= scope.level;
    if (sub.fields.size() != 1)
        return Status::invalid_argument("the subquery of In must return one column");
    out.type = of_type(FieldType::YesNo);
    out.aggregate = x.aggregate;
    // A plain subquery whose WHERE holds a top-level equality between x and its one output,
    // matched by their SQL text, becomes Exists over the same FROM and WHERE. For example, with x
    // = a.k, a.k In (SELECT b.k FROM b WHERE b.k = a.k) becomes EXISTS (SELECT 1 FROM b WHERE b.k
    // = a.k).
    if (sub.plain && !sub.where_sql.empty()) {
        const std::string& y = sub.item_sql[0];
        for (const auto& [l, r] : sub.equalities)
            if ((l == x.sql && r == y) || (l == y && r == x.sql)) {
                out.sql = std::string("(") + (e.negated ? "NOT " : "") + "EXISTS (SELECT 1 FROM " +
                          sub.from_sql + " WHERE " + sub.where_sql + "))";
                return Status::ok();
            }
    }
    // y stands for the subquery's output column in the type tests below.
    BoundExpr y;
    y.sql = sub.item_sql[0];
    y.type = sub.fields[0];
    // A number column against a list of integers that needs nothing of the outer rows: read
    // into a set once, instead of SQLite's b-tree built one value at a time.
    if (reads_only_ && !correlated && !holds_set && x.is_column && is_number(x) &&
        holds_integer(y.type.type)) {
        // This records that the SELECT reads a list into a set, and the subquery's SQL goes to
        // jet_in_list as a quoted text literal.
        ++state_.in_list_sets;
        out.sql = std::string("(") + (e.negated ? "NOT " : "") + "jet_in_list(" + x.sql + ", " +
                  string_literal(sub.sql) + "))";
        return Status::ok();
    }
    // Text x against a number output is read as a number or a date, keeping its text when it reads
    // as neither. A number x against a text output reads each value of the subquery as a number or
    // a date instead.
    std::string left = x.sql;
    const bool dates = x.type.type == FieldType::DateTime || y.type.type == FieldType::DateTime;
    // Text that reads as no number (date) stays text: it equals nothing in the list, so Not In
    // keeps it, as "no equal key" means.
    if (is_text(x) && is_number(y))
        left = std::string("coalesce(") + (dates ? "jet_datenum(" : "jet_num(") + x.sql + "), " + x.sql + ")";
    else if (is_number(x) && is_text(y)) {
        // Compare as numbers (or dates): the subquery's text values read as such.
        out.sql = std::string("(") + x.sql + (e.negated ? " NOT IN " : " IN ") +
                  (dates ? "(SELECT jet_datenum(s." : "(SELECT jet_num(s.") + quote_name(sub.fields[0].name) + ") FROM (" + sub.sql +
                  ") AS s))";
        return Status::ok();
    }
    // Otherwise the values are compared as SQLite's IN compares them.
    out.sql = "(" + left + (e.negated ? " NOT IN (" : " IN (") + sub.sql + "))";
    return Status::ok();
}

}  // namespace tabulon::engine
