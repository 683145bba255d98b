#pragma once
// Jet SQL text to a Statement. One statement per call; a trailing ';' is allowed. A syntax
// error names the token and its character position.

#include <string>

#include "engine/ast.h"
#include "formats/status.h"

namespace tabulon::engine {

// The highest expression tree a statement may hold (parentheses, Not, signs, comparisons,
// subqueries and joins each add a level; a chain of And, Or, &, + and - or * and / adds one,
// whatever its length). Deeper statements are refused with "expression nested too deeply"
// before any pass recurses on them, so neither the
// parser nor the translator can run out of stack: the deepest take about a quarter of a main
// thread's 8 MB in the sanitizer build, whose frames are several times larger. No operator nests
// that deep in what SQLite itself can parse of our translation (its parser stack holds about a
// hundred entries: 92 sums, 45 Nots, 30 function calls, 10 subqueries).
constexpr int kMaxExpressionDepth = 100;

// The most operands a chain of &, of + and - or of * and / may hold. SQLite holds a sum as a
// tree as high as it is long and refuses one higher than 1000; an And or Or chain, written as
// a balanced tree, may be of any length.
constexpr int kMaxChainOperands = 900;

// The refusal of a statement nested too deeply, saying where when the text is known.
Status too_deep_refusal(const std::string& sql, size_t offset);
Status too_deep_refusal();
// The refusal of a chain longer than kMaxChainOperands, naming the operand past the limit.
Status chain_too_long_refusal(const std::string& sql, size_t offset);

Status parse_statement(const std::string& sql, Statement& out);

// "Excel 8.0;HDR=NO;DATABASE=/a.xls" as an external database clause.
ExternalDatabase parse_external_database(const std::string& bracket_text);

}  // namespace tabulon::engine
