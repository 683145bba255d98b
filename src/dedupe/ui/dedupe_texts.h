#pragma once
// The de-duplication texts the page and the comparison pages' buttons show.

namespace tabulon::dedupe::text {

inline constexpr const char* kSucceeded = "操作成功！";
inline constexpr const char* kNotWritten = "当前状态：保存失败，文件没有写出";
inline constexpr const char* kOpenedWorkbook =
    "打开完毕！请点击下拉菜单选择需要的表格名再操作，如果没有改动，默认为“sheet1”";

inline constexpr const char* kNoFieldChosen = "还没有在列表框里选中要操作的列";
inline constexpr const char* kNoSourceFile = "请先选择对应文件！";
inline constexpr const char* kCopyFailed = "保存为临时数据库时发生错误！";
inline constexpr const char* kDoneSaved = "删除完毕，保存成功！";
inline constexpr const char* kSaveFailed = "保存失败";

// The comparison pages' shared save dialog keeps the entries it was designed with, first.
inline constexpr const char* kTableOneTargetFilter =
    "dBASE III (*.dbf)|*.dbf|Excel文档(*.xls)|*.xls|CSV文档(逗号分隔符)(*.csv)|*.csv|"
    "文本文档(逗号分隔符)(*.txt)|*.txt|access文件(*.mdb)|*.mdb";

}  // namespace tabulon::dedupe::text
