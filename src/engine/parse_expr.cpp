// Expressions, loosest binding first: OR, XOR, AND, NOT, comparisons (= <> < <= > >= Like
// In Between Is), &, + -, Mod, \, * /, unary - +, ^.
#include <algorithm>

#include "engine/jet_functions.h"
#include "engine/jet_types.h"
#include "engine/jet_values.h"
#include "engine/parser_internal.h"

namespace tabulon::engine {
namespace {

// Builds a heap node with only its kind and offset set. Callers fill in the rest.
ExprPtr make(Expr::Kind kind, size_t offset) {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->offset = offset;
    return e;
}

// The operator goes both into op and into ops[0]. A chain that operation extends later keeps
// ops.size() == args.size() - 1, and ops[i] joins args[i] and args[i+1]. The node takes its left
// operand's offset.
ExprPtr binary(std::string op, ExprPtr l, ExprPtr r) {
    auto e = make(Expr::Kind::binary, l->offset);
    e->op = op;
    e->ops.push_back(std::move(op));
    e->args.push_back(std::move(l));
    e->args.push_back(std::move(r));
    return e;
}

// Operators that chain: a run of operators of one group is one node, written by the
// translation without nesting (a flat sum, a balanced And, Or or &). 0 for the others, whose
// runs nest a level per operator.
int chain_group(const std::string& op) {
    // + and - share group 4, so "a - b + c" becomes one node with ops [-, +]. * and / likewise
    // share group 5. Xor, Mod, \, ^ and the comparisons return 0 and nest.
    if (op == "and") return 1;
    if (op == "or") return 2;
    if (op == "&") return 3;
    if (op == "+" || op == "-") return 4;
    if (op == "*" || op == "/") return 5;
    return 0;
}

// A long token, cut for a message.
std::string shortened(const std::string& text) {
    // A 50-byte token gives its first 20 bytes, "..." and its last 10 bytes, 33 bytes in all.
    // Tokens of up to 40 bytes are kept whole.
    return text.size() <= 40 ? text : text.substr(0, 20) + "..." + text.substr(text.size() - 10);
}

}  // namespace

// A parenthesis, an argument or a subquery's expression: one level of recursion.
Status Parser::expr(ExprPtr& out) {
    // The guard shares parentheses_ with table_primary, so parenthesized expressions and
    // parenthesized joins count toward the same depth.
    Nesting level(*this, &Parser::parentheses_);
    if (level.too_deep()) return too_deep();
    return or_expr(out);
}

// "out op r". A chain of one group gathers in one node (a long condition from a grid, a sum of
// a hundred columns: one level, whatever its length); a chain the user parenthesized stays one
// operand, as written. A refusal names the operand where the tree grew too high or the chain
// too long.
Status Parser::operation(const std::string& op, ExprPtr& out, ExprPtr r) {
    // Any refusal below reports the right operand's position.
    const size_t at = r->offset;
    const int group = chain_group(op);
    // A chain is extended only when out is an unparenthesized binary node of the same group.
    // "(a+b)+c" therefore builds a new two-operand node whose first operand is the parenthesized
    // sum.
    if (group && out->kind == Expr::Kind::binary && chain_group(out->op) == group &&
        !out->parenthesized) {
        const bool any_length = op == "and" || op == "or";
        // The check runs before the push, so a chain node holds at most kMaxChainOperands
        // operands. And/Or chains have no cap.
        if (!any_length && out->args.size() >= size_t(kMaxChainOperands))
            return chain_too_long_refusal(sql_, at);
        // A chain's height is one more than its tallest operand, so a deep operand added late can
        // still raise it.
        out->height = std::max(out->height, r->height + 1);
        out->ops.push_back(op);
        out->args.push_back(std::move(r));
    } else {
        out = binary(op, std::move(out), std::move(r));
        // When measure does not accept the new node, the outcome falls to the height test below.
        // Chain extensions always reach that test.
        if (measure(*out).is_ok()) return Status::ok();
    }
    return out->height > kMaxExpressionDepth ? too_deep_refusal(sql_, at) : Status::ok();
}

Status Parser::or_expr(ExprPtr& out) {
    TABULON_RETURN_IF_ERROR(and_expr(out));
    for (;;) {
        // Or and Xor share one level and bind left to right. "a Or b Or c" is one node over [a, b,
        // c], while "a Xor b Xor c" nests as Xor(Xor(a, b), c).
        const char* op = is_keyword("or") ? "or" : is_keyword("xor") ? "xor" : nullptr;
        if (!op) return Status::ok();
        take();
        ExprPtr r;
        TABULON_RETURN_IF_ERROR(and_expr(r));
        TABULON_RETURN_IF_ERROR(operation(op, out, std::move(r)));
    }
}

Status Parser::and_expr(ExprPtr& out) {
    TABULON_RETURN_IF_ERROR(not_expr(out));
    while (accept_keyword("and")) {
        ExprPtr r;
        TABULON_RETURN_IF_ERROR(not_expr(r));
        TABULON_RETURN_IF_ERROR(operation("and", out, std::move(r)));
    }
    return Status::ok();
}

Status Parser::not_expr(ExprPtr& out) {
    // NOT EXISTS is left to primary, which builds a negated exists node instead of a unary Not.
    if (is_keyword("not") && !is_keyword("exists", 1)) {
        // unary_chain_ is shared with unary's - and +, so "not -not x" counts three levels toward
        // one limit.
        Nesting level(*this, &Parser::unary_chain_);
        if (level.too_deep()) return too_deep();
        // The node takes the position of the NOT token. "not not x" nests two unary nodes.
        const size_t at = take().offset;
        ExprPtr inner;
        TABULON_RETURN_IF_ERROR(not_expr(inner));
        out = make(Expr::Kind::unary, at);
        out->op = "not";
        out->args.push_back(std::move(inner));
        return measure(*out);
    }
    return comparison(out);
}

Status Parser::comparison(ExprPtr& out) {
    TABULON_RETURN_IF_ERROR(concat(out));
    for (;;) {
        // "!=" is normalized to "<>" before the node is built. Comparisons have chain group 0, so
        // "a = b = c" nests left to right.
        static const char* ops[] = {"=", "<>", "!=", "<=", ">=", "<", ">"};
        const char* found = nullptr;
        for (const char* op : ops)
            if (is_symbol(op)) found = op;
        if (found) {
            take();
            ExprPtr r;
            TABULON_RETURN_IF_ERROR(concat(r));
            TABULON_RETURN_IF_ERROR(
                operation(std::string(found) == "!=" ? "<>" : found, out, std::move(r)));
            continue;
        }
        bool negated = false;
        // A NOT is consumed only when LIKE, IN or BETWEEN follows it. Any other NOT stays for the
        // caller.
        if (is_keyword("not") &&
            (is_keyword("like", 1) || is_keyword("in", 1) || is_keyword("between", 1))) {
            take();
            negated = true;
        }
        if (accept_keyword("like")) {
            // The Like node's arguments are [subject, pattern], and it is placed at the subject's
            // offset.
            auto e = make(Expr::Kind::like, out->offset);
            e->negated = negated;
            ExprPtr pattern;
            TABULON_RETURN_IF_ERROR(concat(pattern));
            e->args.push_back(std::move(out));
            e->args.push_back(std::move(pattern));
            out = std::move(e);
            TABULON_RETURN_IF_ERROR(measure(*out));
        } else if (accept_keyword("between")) {
            auto e = make(Expr::Kind::between, out->offset);
            e->negated = negated;
            ExprPtr lo, hi;
            TABULON_RETURN_IF_ERROR(concat(lo));
            // The bounds are parsed at the concat level, so this AND belongs to BETWEEN. "x
            // between 1 and 5 and y" becomes And(Between(x, 1, 5), y).
            TABULON_RETURN_IF_ERROR(expect_keyword("and"));
            TABULON_RETURN_IF_ERROR(concat(hi));
            e->args.push_back(std::move(out));
            e->args.push_back(std::move(lo));
            e->args.push_back(std::move(hi));
            out = std::move(e);
            TABULON_RETURN_IF_ERROR(measure(*out));
        } else if (accept_keyword("in")) {
            TABULON_RETURN_IF_ERROR(expect_symbol("("));
            ExprPtr e;
            // IN (SELECT ...) keeps the subquery in e->select with the subject as its only
            // argument. A list keeps the subject first and then each item, and each item is a full
            // expression one parenthesis level deeper.
            if (is_keyword("select")) {
                e = make(Expr::Kind::in_select, out->offset);
                TABULON_RETURN_IF_ERROR(select(e->select));
                e->args.push_back(std::move(out));
            } else {
                e = make(Expr::Kind::in_list, out->offset);
                e->args.push_back(std::move(out));
                do {
                    ExprPtr item;
                    TABULON_RETURN_IF_ERROR(expr(item));
                    e->args.push_back(std::move(item));
                } while (accept_symbol(","));
            }
            TABULON_RETURN_IF_ERROR(expect_symbol(")"));
            e->negated = negated;
            out = std::move(e);
            TABULON_RETURN_IF_ERROR(measure(*out));
        } else if (!negated && accept_keyword("is")) {
            auto e = make(Expr::Kind::is_null, out->offset);
            e->negated = accept_keyword("not");
            TABULON_RETURN_IF_ERROR(expect_keyword("null"));
            e->args.push_back(std::move(out));
            out = std::move(e);
            TABULON_RETURN_IF_ERROR(measure(*out));
        } else {
            if (negated) return error("expected Like, In or Between after Not");
            return Status::ok();
        }
    }
}

// & binds looser than + and -, so "a & b + c" reads as a & (b + c).
Status Parser::concat(ExprPtr& out) {
    TABULON_RETURN_IF_ERROR(additive(out));
    while (accept_symbol("&")) {
        ExprPtr r;
        TABULON_RETURN_IF_ERROR(additive(r));
        TABULON_RETURN_IF_ERROR(operation("&", out, std::move(r)));
    }
    return Status::ok();
}

Status Parser::additive(ExprPtr& out) {
    TABULON_RETURN_IF_ERROR(modulo(out));
    for (;;) {
        const char* op = is_symbol("+") ? "+" : is_symbol("-") ? "-" : nullptr;
        if (!op) return Status::ok();
        take();
        ExprPtr r;
        TABULON_RETURN_IF_ERROR(modulo(r));
        TABULON_RETURN_IF_ERROR(operation(op, out, std::move(r)));
    }
}

// Mod sits between + and \. "a + b mod c" is a + (b mod c), and "a mod b * c" is a mod (b * c).
Status Parser::modulo(ExprPtr& out) {
    TABULON_RETURN_IF_ERROR(int_div(out));
    while (accept_keyword("mod")) {
        ExprPtr r;
        TABULON_RETURN_IF_ERROR(int_div(r));
        TABULON_RETURN_IF_ERROR(operation("mod", out, std::move(r)));
    }
    return Status::ok();
}

Status Parser::int_div(ExprPtr& out) {
    TABULON_RETURN_IF_ERROR(multiplicative(out));
    while (accept_symbol("\\")) {
        ExprPtr r;
        TABULON_RETURN_IF_ERROR(multiplicative(r));
        TABULON_RETURN_IF_ERROR(operation("\\", out, std::move(r)));
    }
    return Status::ok();
}

Status Parser::multiplicative(ExprPtr& out) {
    TABULON_RETURN_IF_ERROR(unary(out));
    for (;;) {
        const char* op = is_symbol("*") ? "*" : is_symbol("/") ? "/" : nullptr;
        if (!op) return Status::ok();
        take();
        ExprPtr r;
        TABULON_RETURN_IF_ERROR(unary(r));
        TABULON_RETURN_IF_ERROR(operation(op, out, std::move(r)));
    }
}

// Sign binds looser than ^: "-2^2" becomes unary(-, 2^2). "--x" recurses once per sign under the
// unary_chain_ guard.
Status Parser::unary(ExprPtr& out) {
    if (is_symbol("-") || is_symbol("+")) {
        Nesting level(*this, &Parser::unary_chain_);
        if (level.too_deep()) return too_deep();
        const Token& t = take();
        auto e = make(Expr::Kind::unary, t.offset);
        e->op = t.text;
        ExprPtr inner;
        TABULON_RETURN_IF_ERROR(unary(inner));
        e->args.push_back(std::move(inner));
        out = std::move(e);
        return measure(*out);
    }
    return power(out);
}

Status Parser::power(ExprPtr& out) {
    TABULON_RETURN_IF_ERROR(primary(out));
    // ^ binds left to right with chain group 0, so "2^3^2" nests as (2^3)^2. The right operand is
    // read by primary, not unary.
    while (accept_symbol("^")) {
        ExprPtr r;
        TABULON_RETURN_IF_ERROR(primary(r));
        TABULON_RETURN_IF_ERROR(operation("^", out, std::move(r)));
    }
    return Status::ok();
}

Status Parser::primary(ExprPtr& out) {
    const Token& t = peek();
    switch (t.kind) {
    case Token::Kind::number: {
        // Digits beyond a Double's range are refused: read as infinity or zero they would be
        // stored as a number nobody wrote.
        const std::optional<double> n = parse_number_text(t.text);
        if (!n)
            return Status::invalid_argument("the number " + shortened(t.text) + " (character " +
                                            std::to_string(character_position(sql_, t.offset)) +
                                            ") is outside the range of a Double");
        out = make(Expr::Kind::number, t.offset);
        out->text = t.text;
        out->number = *n;
        take();
        return Status::ok();
    }
    case Token::Kind::string:
        // The token's text is the string content, which becomes the node's text.
        out = make(Expr::Kind::string, t.offset);
        out->text = t.text;
        take();
        return Status::ok();
    case Token::Kind::date: {
        // A date token that parse_date_text cannot read is refused with the #...# text in the
        // message.
        auto d = parse_date_text(t.text);
        if (!d) return error("#" + t.text + "# is not a date");
        out = make(Expr::Kind::date, t.offset);
        out->text = t.text;
        out->number = *d;
        take();
        return Status::ok();
    }
    case Token::Kind::symbol:
        if (t.text == "(") {
            // The "(" position becomes a subquery's offset. For a plain parenthesis, the
            // parenthesized flag keeps operation from merging the inner chain with operators
            // outside it.
            const size_t at = take().offset;
            if (is_keyword("select")) {
                out = make(Expr::Kind::subquery, at);
                TABULON_RETURN_IF_ERROR(select(out->select));
                TABULON_RETURN_IF_ERROR(measure(*out));
            } else {
                TABULON_RETURN_IF_ERROR(expr(out));
                out->parenthesized = true;
            }
            return expect_symbol(")");
        }
        if (t.text == "*") {
            out = make(Expr::Kind::star, take().offset);
            return Status::ok();
        }
        return error("expected a value");
    case Token::Kind::identifier:
        if (iequals(t.text, "null")) {
            out = make(Expr::Kind::null, take().offset);
            return Status::ok();
        }
        // True/Yes become the number -1 and False/No become 0. op keeps the word as written.
        if (iequals(t.text, "true") || iequals(t.text, "false") || iequals(t.text, "yes") ||
            iequals(t.text, "no")) {
            const bool yes = iequals(t.text, "true") || iequals(t.text, "yes");
            out = make(Expr::Kind::number, t.offset);
            out->text = yes ? "-1" : "0";
            out->number = yes ? -1 : 0;
            out->op = t.text;
            take();
            return Status::ok();
        }
        if (iequals(t.text, "exists") || (iequals(t.text, "not") && is_keyword("exists", 1))) {
            out = make(Expr::Kind::exists, t.offset);
            // The first take() returns NOT or EXISTS. When it was NOT, the second take() consumes
            // EXISTS.
            out->negated = iequals(take().text, "not");
            if (out->negated) take();
            TABULON_RETURN_IF_ERROR(expect_symbol("("));
            TABULON_RETURN_IF_ERROR(select(out->select));
            TABULON_RETURN_IF_ERROR(measure(*out));
            return expect_symbol(")");
        }
        // Left( and Right( are functions, not joins.
        if (is_reserved(t.text) && !(is_symbol("(", 1) && find_jet_function(t.text)))
            return error("expected a value");
        // Anything not caught above that is a non-reserved identifier, or a reserved word that is
        // a known function followed by "(", becomes a name or a call.
        return name_or_call(out);
    case Token::Kind::bracketed:
        return name_or_call(out);
    case Token::Kind::end:
        return error("expected a value");
    }
    return error("expected a value");
}

// name, name(args), t.c, [t]![c], t.*
Status Parser::name_or_call(ExprPtr& out) {
    // The token is copied because take() moves past it and later calls change what peek() refers
    // to.
    const Token first = take();
    // Only a plain identifier followed by "(" is a call. A bracketed name is always a name, with
    // any "(" after it left for the caller.
    if (first.kind == Token::Kind::identifier && is_symbol("(")) {
        take();
        out = make(Expr::Kind::call, first.offset);
        out->text = first.text;
        if (accept_symbol(")")) return Status::ok();
        // Count(*) sets star_arg with no arguments. "*" followed by anything else is parsed as an
        // ordinary argument.
        if (is_symbol("*") && is_symbol(")", 1)) {
            take();
            out->star_arg = true;
        } else {
            // DISTINCT inside a call is recorded in op, not as an argument.
            if (accept_keyword("distinct")) out->op = "distinct";
            do {
                ExprPtr arg;
                TABULON_RETURN_IF_ERROR(expr(arg));
                out->args.push_back(std::move(arg));
            } while (accept_symbol(","));
        }
        TABULON_RETURN_IF_ERROR(measure(*out));
        return expect_symbol(")");
    }
    // "." and "!" both qualify a name: t.c and [t]![c] give the same column node, and t.* gives a
    // star node carrying the table.
    if (is_symbol(".") || is_symbol("!")) {
        take();
        if (accept_symbol("*")) {
            out = make(Expr::Kind::star, first.offset);
            out->table = first.text;
            return Status::ok();
        }
        out = make(Expr::Kind::column, first.offset);
        out->table = first.text;
        if (peek().kind != Token::Kind::bracketed && peek().kind != Token::Kind::identifier)
            return error("expected a column name");
        out->text = take().text;
        return Status::ok();
    }
    out = make(Expr::Kind::column, first.offset);
    out->text = first.text;
    return Status::ok();
}

}  // namespace tabulon::engine
