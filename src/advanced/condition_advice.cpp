#include "advanced/condition_advice.h"

#include "engine/refusal_words.h"
#include "formats/ascii_text.h"

namespace tabulon::advanced {
namespace {

bool empty_cell(const std::string& cell) { return trim_blanks(cell).empty(); }

bool blank(const ConditionRow& row) {
    return empty_cell(row.table) && empty_cell(row.column) && empty_cell(row.op) && empty_cell(row.value);
}

// The name the engine did not know, when it refused one; empty otherwise.
std::string unknown_column(const Status& refused) {
    const std::string& message = refused.message();
    if (refused.code() != Status::Code::not_found) return std::string();
    if (message.compare(0, engine::kUnknownColumn.size(), engine::kUnknownColumn) != 0) return std::string();
    return message.substr(engine::kUnknownColumn.size());
}

}  // namespace

std::string condition_advice(const std::vector<ConditionRow>& rows, bool skip, const Status& refused) {
    if (refused.is_ok() || skip) return std::string();
    bool any = false;
    for (const ConditionRow& row : rows) any = any || !blank(row);
    if (!any) return "请设置条件，或勾选“跳过此步”";
    for (size_t i = 0; i < rows.size(); ++i)
        if (empty_cell(rows[i].op)) return "第 " + std::to_string(i + 1) + " 行还没有选择运算符";
    // A name picked from the lists is never unknown: one the engine does not know was typed in a
    // value cell, most likely a text meant as a value.
    const std::string name = unknown_column(refused);
    if (name.empty()) return std::string();
    for (const ConditionRow& row : rows)
        if (row.value.find(name) != std::string::npos)
            return name + " 不是列名：文本值请加单引号，如 '" + name + "'";
    return std::string();
}

}  // namespace tabulon::advanced
