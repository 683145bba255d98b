// Operators to SQLite SQL: Not and signs, And, Or and Xor, comparisons, arithmetic and &.
// A chain of one operator group is written without a parenthesis per operator: SQLite's parser
// holds each open parenthesis on a stack of about a hundred entries, so a sum of a hundred
// columns written nested would be refused as too deep.
#include <algorithm>
#include <utility>

#include "engine/jet_types.h"
#include "engine/translate_internal.h"

namespace tabulon::engine {
namespace {

// Operands of one jet_concat call, well within SQLite's limit on a function's arguments.
constexpr size_t kConcatArguments = 100;

bool is_comparison(const std::string& op) {
    return op == "=" || op == "<>" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

bool is_multiplicative(const std::string& op) { return op == "*" || op == "/"; }

FieldType numeric_result(const BoundExpr& a, const BoundExpr& b) {
    const FieldType x = a.type.type, y = b.type.type;
    if ((holds_integer(x) || a.null_literal) && (holds_integer(y) || b.null_literal))
        return FieldType::Long;
    if (x == FieldType::Currency || y == FieldType::Currency) return FieldType::Currency;
    return FieldType::Double;
}

// The type of "a op b" computed as numbers, as Jet gives it.
FieldType arithmetic_type(const BoundExpr& a, const std::string& op, const BoundExpr& b) {
    if (op == "/" || op == "^") return FieldType::Double;
    if (op == "\\" || op == "mod") return FieldType::Long;
    const bool ad = a.type.type == FieldType::DateTime, bd = b.type.type == FieldType::DateTime;
    if ((op == "+" && (ad || bd)) || (op == "-" && ad && !bd)) return FieldType::DateTime;
    return numeric_result(a, b);
}

bool any_memo(const BoundExpr& a, const BoundExpr& b) {
    return a.type.type == FieldType::Memo || b.type.type == FieldType::Memo;
}

// operands[from, to) joined by word, halves parenthesized.
std::string balanced(const std::vector<std::string>& operands, size_t from, size_t to,
                     const char* word) {
    if (to - from == 1) return operands[from];
    const size_t middle = from + (to - from) / 2;
    return "(" + balanced(operands, from, middle, word) + word +
           balanced(operands, middle, to, word) + ")";
}

// jet_concat of all parts, a call per kConcatArguments parts and calls of those calls: as
// shallow as the limit on arguments allows (& is associative, Null counting as "").
std::string concat_sql(std::vector<std::string> parts) {
    while (parts.size() > 1) {
        std::vector<std::string> calls;
        for (size_t from = 0; from < parts.size(); from += kConcatArguments) {
            const size_t to = std::min(parts.size(), from + kConcatArguments);
            if (to - from == 1) {
                calls.push_back(std::move(parts[from]));
                continue;
            }
            std::string call = "jet_concat(";
            for (size_t i = from; i < to; ++i) call += (i > from ? ", " : "") + parts[i];
            calls.push_back(call + ")");
        }
        parts = std::move(calls);
    }
    return parts.front();
}

// The SQL of an arithmetic chain so far, left to right as Jet computes it. SQLite reads a flat
// "a + b - c" or "a * b / c" in the same order; texts joined by + are a run of || of their own
// (|| binds tighter than any arithmetic in SQLite), taken as a number where numbers follow.
class ArithmeticRun {
public:
    // A chain that divides is computed in REAL from its first operand on (Jet divides as
    // Doubles): casting the first operand keeps the chain flat, where a cast before each
    // division would nest.
    ArithmeticRun(BoundExpr first, bool divides) : value_(std::move(first)) {
        if (!divides) return;
        value_.sql = "CAST(" + as_number_sql(value_) + " AS REAL)";
        value_.type = of_type(FieldType::Double);
        value_.null_literal = value_.literal = value_.is_column = false;
    }

    void add(const std::string& op, const BoundExpr& b) {
        if (op == "+" && is_text(value_) && is_text(b)) {
            body_ = (form_ == Form::texts ? body_ : operand()) + " || " + b.sql;
            form_ = Form::texts;
            value_.type = of_type(any_memo(value_, b) ? FieldType::Memo : FieldType::Text);
        } else {
            value_.type = of_type(arithmetic_type(value_, op, b));
            numbers(op, as_number_sql(b));
        }
        value_.aggregate = value_.aggregate || b.aggregate;
        value_.null_literal = value_.literal = value_.is_column = false;
        value_.column.clear();
        value_.table.clear();
    }

    BoundExpr result() {
        value_.sql = operand();
        return std::move(value_);
    }

private:
    enum class Form { operand, texts, sums, products };

    std::string operand() const { return form_ == Form::operand ? value_.sql : "(" + body_ + ")"; }
    // The chain so far as a number, left open where op may follow it without parentheses.
    std::string left_number(const std::string& op) const {
        if (form_ == Form::products || (form_ == Form::sums && !is_multiplicative(op))) return body_;
        return form_ == Form::texts || is_text(value_) ? "jet_num(" + operand() + ")" : operand();
    }
    void numbers(const std::string& op, const std::string& y) {
        const std::string x = left_number(op);
        if (op == "\\" || op == "mod" || op == "^") {
            value_.sql = op == "^" ? "jet_pow(" + x + ", " + y + ")"
                                   : "(jet_clng(" + x + ") " + (op == "mod" ? "%" : "/") +
                                         " jet_clng(" + y + "))";
            form_ = Form::operand;
            return;
        }
        body_ = x + " " + op + " " + y;
        form_ = is_multiplicative(op) ? Form::products : Form::sums;
    }

    BoundExpr value_;   // the chain so far; its sql only while it is a single operand
    std::string body_;  // the chain's SQL without its parentheses, once an operator is written
    Form form_ = Form::operand;
};

}  // namespace

Status Translator::operands(const Expr& e, const Scope& scope, std::vector<BoundExpr>& out) {
    out.assign(e.args.size(), BoundExpr());
    for (size_t i = 0; i < e.args.size(); ++i)
        TABULON_RETURN_IF_ERROR(expr(*e.args[i], scope, out[i]));
    return Status::ok();
}

Status Translator::unary(const Expr& e, const Scope& scope, BoundExpr& out) {
    BoundExpr a;
    TABULON_RETURN_IF_ERROR(expr(*e.args[0], scope, a));
    out.aggregate = a.aggregate;
    if (e.op == "not") {
        out.sql = "(NOT " + a.sql + ")";
        out.type = of_type(FieldType::YesNo);
    } else {
        out.sql = "(" + e.op + as_number_sql(a) + ")";
        out.type = is_number(a) ? a.type : of_type(FieldType::Double);
    }
    return Status::ok();
}

Status Translator::binary(const Expr& e, const Scope& scope, BoundExpr& out) {
    if (e.op == "and" || e.op == "or") return chain(e, scope, out);
    if (e.op == "xor") return exclusive_or(e, scope, out);
    if (e.op == "&") return concatenation(e, scope, out);
    if (is_comparison(e.op)) return comparison(e, scope, out);
    return arithmetic(e, scope, out);
}

// An And or Or chain. SQLite refuses a tree deeper than 1000, so a chain of any length is
// written as a balanced tree of parentheses, as deep as the logarithm of its length: both
// operators are associative, in three-valued logic too.
Status Translator::chain(const Expr& e, const Scope& scope, BoundExpr& out) {
    std::vector<BoundExpr> xs;
    TABULON_RETURN_IF_ERROR(operands(e, scope, xs));
    std::vector<std::string> sql(xs.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        out.aggregate = out.aggregate || xs[i].aggregate;
        sql[i] = std::move(xs[i].sql);
    }
    out.type = of_type(FieldType::YesNo);
    out.sql = balanced(sql, 0, sql.size(), e.op == "and" ? " AND " : " OR ");
    return Status::ok();
}

Status Translator::exclusive_or(const Expr& e, const Scope& scope, BoundExpr& out) {
    BoundExpr a, b;
    TABULON_RETURN_IF_ERROR(expr(*e.args[0], scope, a));
    TABULON_RETURN_IF_ERROR(expr(*e.args[1], scope, b));
    out.aggregate = a.aggregate || b.aggregate;
    out.type = of_type(FieldType::YesNo);
    out.sql = "((" + a.sql + ") IS TRUE <> (" + b.sql + ") IS TRUE)";
    return Status::ok();
}

Status Translator::comparison(const Expr& e, const Scope& scope, BoundExpr& out) {
    BoundExpr a, b;
    TABULON_RETURN_IF_ERROR(expr(*e.args[0], scope, a));
    TABULON_RETURN_IF_ERROR(expr(*e.args[1], scope, b));
    date_literal_for(a, b);
    date_literal_for(b, a);
    out.sql = compare_sql(a, e.op, b);
    out.type = of_type(FieldType::YesNo);
    out.aggregate = a.aggregate || b.aggregate;
    return Status::ok();
}

// + - * / \ Mod ^, left to right.
Status Translator::arithmetic(const Expr& e, const Scope& scope, BoundExpr& out) {
    std::vector<BoundExpr> xs;
    TABULON_RETURN_IF_ERROR(operands(e, scope, xs));
    bool divides = false;
    for (size_t i = 1; i < xs.size(); ++i) divides = divides || link_op(e, i) == "/";
    ArithmeticRun run(std::move(xs[0]), divides);
    for (size_t i = 1; i < xs.size(); ++i) run.add(link_op(e, i), xs[i]);
    out = run.result();
    return Status::ok();
}

Status Translator::concatenation(const Expr& e, const Scope& scope, BoundExpr& out) {
    std::vector<BoundExpr> xs;
    TABULON_RETURN_IF_ERROR(operands(e, scope, xs));
    std::vector<std::string> parts;
    bool memo = false;
    for (BoundExpr& x : xs) {
        out.aggregate = out.aggregate || x.aggregate;
        memo = memo || x.type.type == FieldType::Memo;
        parts.push_back(std::move(x.sql));
    }
    out.sql = concat_sql(std::move(parts));
    out.type = of_type(memo ? FieldType::Memo : FieldType::Text);
    return Status::ok();
}

}  // namespace tabulon::engine
