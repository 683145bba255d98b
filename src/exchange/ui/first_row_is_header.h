#pragma once
// Whether an import takes a worksheet's first row as column names. Each page that imports
// worksheets has its own "第一行作表头" box; the page on show decides:
//
//   "excel、mdb对比" (高级选择夹1:2)    选择框1
//   "excel、mdb去重复" (高级选择夹1:3)  选择框2
//   高级查询, 高级更新, 高级删除          选择框3, 选择框5, 选择框7
//
// The answer is false when one of these pages is the one on show and its box is not ticked,
// true otherwise (no other page imports worksheets). "On show" means the current page of every
// tab control that holds it, so the answer is the same whether the main window is painted yet or
// a page is used on its own.

namespace tabulon::ui {

bool first_row_is_header();

}  // namespace tabulon::ui
