#pragma once
// Captions that several pages share, written once.

namespace tabulon::ui::caption {

inline constexpr const char* kClearAll = "清除读入的数据，进行新的操作";
inline constexpr const char* kHeaderRow = "第一行作表头";
inline constexpr const char* kStatusStart =
    "这是工作状态反映条，操作结果都会在这里反映。本软件任何操作不会对原文件有任何影响。";
inline constexpr const char* kDoubleClickHint =
    "鼠标双击选项可以实现加入和移除效果，F1、F2分别对应第一列、第二列……";
inline constexpr const char* kKeyColumnOne = "选择要进行对比的列（表一）";
inline constexpr const char* kKeyColumnTwo = "选择要进行对比的列（表二）";
inline constexpr const char* kCommonRows = "取表一表二共有数";
inline constexpr const char* kOneWithoutTwo = "取表一中不含表二数";
inline constexpr const char* kTwoWithoutOne = "取表二中不含表一数";
inline constexpr const char* kDedupeTableOne = "去除表一中所选字段重复项";
inline constexpr const char* kClearResult = "清空结果表";
// More key columns than the one pair of the key combos, and keys matched after a clean-up.
inline constexpr const char* kAddKeyPair = "增加对比列";
inline constexpr const char* kKeyPairs = "已增加的对比列（双击移除）";
inline constexpr const char* kIgnoreBlanks = "忽略首尾空格";
inline constexpr const char* kSameWidth = "全角半角视为相同";
inline constexpr const char* kSourceFilter =
    "Excel2003及以下(*.xls)|*.xls|Excel2007(*.xlsx)|*.xlsx|access文件(*.mdb)|*.mdb";
inline constexpr const char* kTextFilter =
    "csv文件(逗号分隔符)(*.csv)|*.csv|文本文档(自定义分隔符)(*.txt)|*.txt";
inline constexpr const char* kDbfFilter = "Dbf文档(*.dbf)|*.dbf|";
// Status texts and messages of the pages that open, import and save.
inline constexpr const char* kCancelled = "当前状态：用户已取消！";
inline constexpr const char* kWaitingForTarget = "当前状态：等待用户选择保存位置";
inline constexpr const char* kOpenedAccess = "打开完毕！请点击下拉菜单选择需要的表格名再读入";
inline constexpr const char* kNoTableChosen = "还没有在下拉菜单中选择表名";
inline constexpr const char* kOpenFailed = "当前状态：打开失败！";
// The save dialogs' entries of the comparison and de-duplication pages: the workbook entry
// leads for an .xlsx source, the other kinds' entries otherwise (save_choices.h puts them together).
inline constexpr const char* kWorkbookTargetFilter = "Excel2007(*.xlsx)|*.xlsx|";
inline constexpr const char* kTargetFilter =
    "dBASE III (*.dbf)|*.dbf|Excel文档(*.xls)|*.xls|CSV文档(逗号分隔符)(*.csv)|*.csv|"
    "文本文档(逗号分隔符)(*.txt)|*.txt|access文件(*.mdb)|*.mdb|";

}  // namespace tabulon::ui::caption
