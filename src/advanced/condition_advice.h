#pragma once
// What to change in the condition grid, said in the user's terms, when the engine refused the
// statement built from it. The engine sees only the joined text and can say no more than
// "syntax error at ')'" or "unknown column 北京"; the rows show what the user left out:
//
//   no row holds anything and "跳过此步" is not ticked   "请设置条件，或勾选“跳过此步”"
//   row 2 has no operator                                "第 2 行还没有选择运算符"
//   a name the engine does not know, typed in a value    "北京 不是列名：文本值请加单引号，如 '北京'"
//
// Rows are counted from 1, as the grid shows them under its caption row.

#include <string>
#include <vector>

#include "advanced/conditions.h"
#include "formats/status.h"

namespace tabulon::advanced {

// refused: the engine's refusal of the statement built from rows (skip: conditions left out).
// Empty when the rows show nothing to change.
std::string condition_advice(const std::vector<ConditionRow>& rows, bool skip, const Status& refused);

}  // namespace tabulon::advanced
