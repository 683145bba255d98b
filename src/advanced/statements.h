#pragma once
// The statements of the advanced pages, built from the loaded tables' temporary names ("1_1",
// "2_1", ...), the result columns, the assignments and the condition text. Table names go in as
// they stand (the engine takes names that start with a digit); a column name is bracketed only
// when it holds a blank or punctuation, so "[1_1].F1" stays as it is and "[1_1].[单 价]" works.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon::advanced {

inline constexpr const char* kQueryTable = "高级查询";
inline constexpr const char* kRowNumberColumn = "access_临时id";

// name as it stands when the engine reads it back bare as a name, else bracketed with every "]"
// doubled: F1, 单价, [unit price], [a]]b], [12].
std::string name_in_statement(std::string_view name);
// The table bracketed, then name_in_statement(column): [1_1].F1
std::string column_reference(std::string_view table, std::string_view column);

// Result-column items "1_1.Qty" split at the last dot, the column lower-cased (ASCII), joined
// by ",": [1_1].qty,[2_1].金额
std::string select_list(const std::vector<std::string>& items);

// The loaded tables side by side by row position, each joined to the one before it on the
// row-number column:
//   ((1_1  left join 2_1 on [1_1].access_临时id = [2_1].access_临时id) left join 3_1 on ...)
// A single table stands alone.
std::string positional_join(const std::vector<std::string>& names);

// "select S into 高级查询 from F" [+ " where (" + W + ")" unless skip_conditions]
std::string query_statement(const std::string& select, const std::string& from,
                            const std::string& conditions, bool skip_conditions);

// One row of the update-values grid: table (row 1 only, "," later), target column, "=", value.
using AssignmentRow = std::array<std::string, 4>;
// Row 1 contributes its cells 1..3, later rows cells 0..3, with nothing between:
// [1_1].F1=100,[1_1].F2=[2_1].F3
std::string assignment_text(const std::vector<AssignmentRow>& rows);

// "update 1_1,2_1 set A" [+ " where (" + W + ")"]
std::string update_statement(const std::vector<std::string>& names, const std::string& assignments,
                             const std::string& conditions, bool skip_conditions);

// "delete T.* from 1_1,2_1" [+ " where (" + W + ")"]
std::string delete_statement(const std::string& table, const std::vector<std::string>& names,
                             const std::string& conditions, bool skip_conditions);

// "select S from 1_1,2_1" [+ " where (" + W + ")"]: an operation's names and conditions over its
// tables as they stand, nothing joined on row numbers, to be tried before the operation runs.
std::string trial_statement(const std::string& select, const std::vector<std::string>& names,
                            const std::string& conditions, bool skip_conditions);

// "alter table 1_1 add access_临时id int identity(1,1)"
std::string add_row_number_statement(const std::string& table);
// "create index idx2 on 2_1(access_临时id)"
std::string row_number_index_statement(int number, const std::string& table);

// "ALTER TABLE 1_1 ALTER COLUMN F1 Long"
std::string column_type_statement(const std::string& table, const std::string& column,
                                  const std::string& ddl_word);

}  // namespace tabulon::advanced
