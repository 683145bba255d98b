#pragma once
// What a page says when its loaded tables are no longer in its work database (deleted outside
// the program) before it returns to its start: its lists would name tables that do not exist.

namespace tabulon::ui::caption {

inline constexpr const char* kTablesGone = "读入的数据已不存在，请重新读入！";

}  // namespace tabulon::ui::caption
