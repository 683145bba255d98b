#pragma once
// The work-file cleanup run at start and end, at every change of page and by every page's clear
// button: the work and dedupe databases with their lock files are deleted from the run directory
// (files that cannot be deleted are left silently), then the five "第一行作表头" boxes are
// unticked, 选择框1, 选择框2, 选择框3, 选择框5, 选择框7 in that order, wherever they lie among the
// open windows. Their visibility stays as it is; no other control is touched.

namespace tabulon::ui {

// true when a work file was deleted (there was something to clear).
bool clean_work_files();

}  // namespace tabulon::ui
