/*
 * Turns the grid's rows into the text of a WHERE clause and finds the hint for a chosen operator.
 * condition_text relies on link_word for each row's leading word and on column_reference for the
 * bracketed table and column. The hint table is private, and only operator_hint reads it.
 */
#include "advanced/conditions.h"

#include "advanced/statements.h"

namespace tabulon::advanced {
namespace {

struct OperatorHint {
    const char* op;
    const char* hint;
};

// Keyed by exact operator text, one entry for each of the fourteen non-empty entries of
// kOperatorList, so the list's empty first entry finds no hint.
const OperatorHint kHints[] = {
    {">",
     "> 表示大于 使用举例（输入时，不必包含>符号） 1.表示大于某表中某列的数据，请直接双击对应的列名即可自动生成    2.表示大于288这个数值 >288     3.表示大于某文本的ASCII码值  > '文本'     4.表示发生在2009年6月8日之后的数据  > #6/8/2009#"},
    {"<",
     "< 表示小于 使用举例（输入时，不必包含<符号） 1.表示小于某表中某列的数据，请直接双击对应的列名即可自动生成    2.表示小于288这个数值 <288     3.表示小于某文本的ASCII码值  < '文本'     4.表示发生在2009年6月8日之前的数据  < #6/8/2009#"},
    {"=",
     "= 表示等于 使用举例（输入时，不必包含=符号） 1.表示等于某表中某列的数据，请直接双击对应的列名即可自动生成    2.表示等于288这个数值 =288     3.表示等于某文本  = '文本'     4.表示发生在2009年6月8日的数据  = #6/8/2009#"},
    {"<>",
     "<> 表示不等于 使用举例（输入时，不必包含<>符号） 1.表示不等于某表中某列的数据，请直接双击对应的列名即可自动生成    2.表示不等于288这个数值 <>288     3.表示不等于某文本  <> '文本'     4.表示没发生在2009年6月8日的数据  <> #6/8/2009#"},
    {">=",
     ">= 表示大于等于 使用举例（输入时，不必包含>=符号） 1.表示大于等于某表中某列的数据，请直接双击对应的列名即可自动生成    2.表示大于等于288这个数值 >=288     3.表示大于等于某文本的ASCII码值  >= '文本'     4.表示发生在2009年6月8日之后（含本数）的数据  >= #6/8/2009#"},
    {"<=",
     "<= 表示小于等于 使用举例（输入时，不必包含<=符号） 1.表示小于等于某表中某列的数据，请直接双击对应的列名即可自动生成    2.表示小于等于288这个数值 <=288     3.表示小于等于某文本的ASCII码值  <= '文本'     4.表示发生在2009年6月8日之前（含本数）的数据  <= #6/8/2009#"},
    {"like",
     "like 表示匹配、类似，搭配通配符一并使用。如 like '*文本*'   like 'B?ll'   通配符参考：* 匹配任意数量的字符  ? 匹配任意单个字母字符  [ ] 匹配方括号内的任意单个字符   ! 匹配方括号内字符以外的任意字符   - 匹配一定字符范围中的任意一个字符   # 匹配任意单个数字字符   具体可参见ANSI-89通配符集的用法"},
    {"not like",
     "not like 表示不匹配、不类似，与like 意思相反。具体请参见like用法"},
    {"Is Null",
     "Is Null 表示没有值，此时不需要输入任何字符"},
    {"Is Not Null",
     "Is Not Null 表示有值，和 Is Null意思相反，此时不需要输入任何字符"},
    {"In",
     "In 表示在列表中所存在的值 使用举例（输入时，不必包含In符号） 1.In(‘法国’, ‘中国’, ‘德国’, ‘英国’)  表示返回等于法国或中国或德国或英国的数据  2.In (#2/1/2006#, #3/1/2006#, #4/1/2006#) 表示返回发生在 2006 年 2 月 1 日、2006 年 3 月 1 日或 2006 年 4 月 1 日的数据  3.In (select [2_1].F1 from 2_1) 表示在表二第一列中有的数据)"},
    {"not in",
     "not in 表示在列表中所不存在的值 使用举例（输入时，不必包含not in符号） 1.not in(‘法国’, ‘中国’, ‘德国’, ‘英国’)  表示返回不等于法国或中国或德国或英国的数据  2.not in (#2/1/2006#, #3/1/2006#, #4/1/2006#) 表示返回没有发生在 2006 年 2 月 1 日、2006 年 3 月 1 日或 2006 年 4 月 1 日的数据  3.not in (select [2_1].F1 from 2_1) 表示在表二第一列中没有的数据。 特别注意：not in 后面的结果集不能有空记录，若有，请先用高级查询选出 is not null的记录集，或者采用自己输入条件，使用 not exists ，这在选择了自己输入条件以后，有一个例子"},
    {"Between",
     "Between 表示在某个范围之内的值 使用举例（输入时，不必包含Between符号） 1.Between 50 and 100 返回介于50到100之间的数值（含本数）"},
    {"我要自己输入条件",
     "如果您熟悉jet-sql语句，请在此自行输入where之中的条件（输入时，不必包含where符号）。注意：可参考当前数据状态中的表名称，如 例1.输入 [1_1].F1=[2_1].F1 and [1_1].F1=[3_1].F2 （表示返回满足表一第一列等于表二第一列，且表一第一列等于表三第二列的数据） 例2.not exists (Select * From 2_1 Where [1_1].F1 = [2_1].F1)（表示返回满足表一第一列在表二第一列中没有的数据，和使用not in不同的是：此时，哪怕存在空记录，也没有关系），注意数据类型的匹配"},
};

}  // namespace

std::string link_word(std::string_view text) {
    if (text == "或者") return "or";
    if (text == "并且") return "and";
    // The first row's link is empty, so it becomes one blank like any unrecognised text; this is
    // why the joined clause starts with blanks.
    return " ";
}

std::string condition_text(const std::vector<ConditionRow>& rows) {
    std::string text;
    for (const ConditionRow& row : rows) {
        text += link_word(row.link);
        // A typed condition is taken whole; the row's table and column are not used at all.
        if (row.op == kCustomCondition) {
            text += " " + row.value + " ";
        } else {
            // Example: ("并且", "2_1", "F2", "=", "[1_1]![F3]") appends "and [2_1].F2 = [1_1]![F3]
            // ". With Is Null and an empty value, only trailing blanks follow the operator.
            text += " " + column_reference(row.table, row.column) + " " + row.op + " " + row.value + " ";
        }
    }
    return text;
}

std::string operator_hint(std::string_view op) {
    // A linear search over the fourteen entries. An operator typed by hand that differs even in
    // case gets the empty string.
    for (const OperatorHint& entry : kHints)
        if (op == entry.op) return entry.hint;
    return std::string();
}

}  // namespace tabulon::advanced
