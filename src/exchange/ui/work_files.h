#pragma once
// The work-file cleanup run by every page's clear button: the page's work and dedupe databases
// with their lock files are deleted from its folder (files that cannot be deleted are left
// silently), then the "第一行作表头" boxes are unticked, 选择框1, 选择框2, 选择框3, 选择框5,
// 选择框7, then 选择框9 and 选择框10 of "表格变化对比", then those of text files on the other
// pages: _t_选择框1 of "自定义文本对比" and cx表头1, cx表头3, cx表头5 of the advanced pages, in that
// order, wherever they lie among the open windows. Their visibility stays as it
// is; no other control is touched. At start and end the same cleanup covers every page's folder.
// A change of page only unticks the boxes: the pages keep their loaded tables until their own
// clear button, a new load or the program's end.

namespace tabulon::ui {

// true when a work file was deleted (there was something to clear).
bool clean_work_files();

// The cleanup of the whole run directory, every page's folder included.
bool clean_all_work_files();

void untick_header_boxes();

}  // namespace tabulon::ui
