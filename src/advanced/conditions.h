#pragma once
// The condition grid of step two turned into the text of a WHERE clause, and the texts the grid
// offers: its drop-down lists and the hint shown for each operator.
//
// A row is link word, table, column, operator and value:
//   ("", "1_1", "F1", ">", "288"), ("并且", "2_1", "F2", "=", "[1_1]![F3]")
// gives "  [1_1].F1 > 288 and [2_1].F2 = [1_1]![F3] ". One blank stands between the operator and
// the value, so "Between" with the value "50 and 100" reads as the engine expects. A row whose
// operator is "我要自己输入条件" contributes its value cell alone: a condition typed in Jet SQL.

#include <string>
#include <string_view>
#include <vector>

namespace tabulon::advanced {

inline constexpr const char* kOperatorList =
    "|>|<|=|<>|>=|<=|like|not like|Is Null|Is Not Null|In|not in|Between|我要自己输入条件";
inline constexpr const char* kLinkList = "或者|并且";
inline constexpr const char* kCustomCondition = "我要自己输入条件";

struct ConditionRow {
    std::string link;      // "或者", "并且" (empty in the first row)
    std::string table;     // a temporary table name such as "1_1"
    std::string column;    // a column of that table
    std::string op;        // an entry of the operator list, or text typed by the user
    std::string value;     // the operand as typed; for a typed condition, the whole condition
};

// "或者" gives "or", "并且" gives "and", anything else one blank.
std::string link_word(std::string_view text);

// The rows joined in order, as the callers place it between " where (" and ")".
std::string condition_text(const std::vector<ConditionRow>& rows);

// The hint of one of the fourteen operators (exact, case-sensitive match); empty for any other.
std::string operator_hint(std::string_view op);

}  // namespace tabulon::advanced
