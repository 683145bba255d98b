#pragma once
// The eleven type captions of the structure grids and the two mappings around them: the ADO
// type code a table's field reports to its caption (filling the grid), and a caption to the
// data-definition word of an ALTER COLUMN statement (changing a column's type).

#include <string>
#include <string_view>

namespace tabulon::advanced {

// The type column's drop-down: a leading bar, so the user may also type any other text.
inline constexpr const char* kTypeDropDown =
    "|文本|备注|长整型数字|整型数字|单精度型数字|双精度型数字|字节型数字|日期/时间|货币|是/否|OLE 对象";

// "文本" for 8, 129, 130, 200, 202; "备注" for 201, 203; ... "OLE 对象" for any code not listed.
// 16 (a signed byte) is "双精度型数字"; only 17 is "字节型数字".
std::string type_caption(int ado_type_code);

// "varchar" for "文本", "text" for "备注", ... "Binary" for "OLE 对象" and any other text.
std::string type_ddl_word(std::string_view caption);

}  // namespace tabulon::advanced
