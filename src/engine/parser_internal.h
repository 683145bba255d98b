#pragma once
// The recursive-descent parser shared by the parse_*.cpp files.

#include <string>
#include <vector>

#include "engine/ast.h"
#include "engine/lexer.h"
#include "engine/parser.h"
#include "formats/status.h"

namespace tabulon::engine {

class Parser {
public:
    Parser(const std::string& sql, std::vector<Token> tokens)
        : sql_(sql), tokens_(std::move(tokens)) {}

    Status statement(Statement& out);

    // parse_expr.cpp
    Status expr(ExprPtr& out);
    // parse_select.cpp
    Status select(std::unique_ptr<Select>& out);
    Status table_list(std::vector<TableRefPtr>& out);

private:
    friend struct ParserAccess;
    // parse_ddl.cpp
    Status create(Statement& out);
    Status drop(Statement& out);
    Status alter(Statement& out);
    Status column_def(ColumnDef& out);
    // parse_update.cpp
    Status update(Statement& out);
    Status delete_rows(Statement& out);
    Status insert(Statement& out);

    // parse_expr.cpp
    Status or_expr(ExprPtr& out);
    Status and_expr(ExprPtr& out);
    Status not_expr(ExprPtr& out);
    Status comparison(ExprPtr& out);
    Status concat(ExprPtr& out);
    Status additive(ExprPtr& out);
    Status modulo(ExprPtr& out);
    Status int_div(ExprPtr& out);
    Status multiplicative(ExprPtr& out);
    Status unary(ExprPtr& out);
    Status power(ExprPtr& out);
    Status operation(const std::string& op, ExprPtr& out, ExprPtr r);
    Status primary(ExprPtr& out);
    Status name_or_call(ExprPtr& out);
    // parse_select.cpp
    Status table_ref(TableRefPtr& out);
    Status table_primary(TableRefPtr& out);
    Status external_table(const Token& clause, ExternalDatabase& db, std::string& table);
    Status select_item(SelectItem& out);

public:
    // token helpers
    const Token& peek(size_t ahead = 0) const {
        const size_t i = pos_ + ahead;
        return i < tokens_.size() ? tokens_[i] : tokens_.back();
    }
    const Token& take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    bool is_keyword(const char* word, size_t ahead = 0) const;
    bool is_symbol(const char* s, size_t ahead = 0) const;
    bool accept_keyword(const char* word);
    bool accept_symbol(const char* s);
    Status expect_keyword(const char* word);
    Status expect_symbol(const char* s);
    // A name: identifier (not a reserved word) or [bracketed].
    bool is_name(size_t ahead = 0) const;
    Status name(std::string& out, const char* what);
    Status error(const std::string& expected) const;
    size_t offset() const { return peek().offset; }

    // One level of the parser's own recursion, refused past kMaxParseNesting before the stack
    // runs short. Parentheses (an expression, an argument list, a subquery, a table in
    // parentheses) and Not or sign chains are counted apart: the printer writes a Not as
    // "(NOT x)", one of each for one level of the tree, so each count stays within the tree's
    // height and a printed tree parses again. A parenthesis costs a dozen frames, a Not one.
    class Nesting {
    public:
        Nesting(Parser& p, int Parser::*counter) : p_(p), counter_(counter) { ++(p_.*counter_); }
        ~Nesting() { --(p_.*counter_); }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        bool too_deep() const { return p_.*counter_ > kMaxParseNesting; }

    private:
        Parser& p_;
        int Parser::*counter_;
    };
    static constexpr int kMaxParseNesting = kMaxExpressionDepth + 2;
    Status too_deep() const;
    // Sets a node's height from its children's; refused past kMaxExpressionDepth.
    Status measure(Expr& e) const;
    Status measure(TableRef& t) const;
    Status measure(Select& s) const;

private:
    const std::string& sql_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    int parentheses_ = 0;
    int unary_chain_ = 0;
};

bool is_reserved(const std::string& word);

}  // namespace tabulon::engine
