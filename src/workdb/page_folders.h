#pragma once
// Each page of the window keeps its loaded tables in its own folder under the run directory, so
// that moving between pages never deletes or mixes another page's tables. The window names the
// page on screen; database_path, the connection strings and delete_work_files (work_database.h)
// then use that page's folder, work_directory().

#include <filesystem>
#include <string_view>

namespace tabulon::workdb {

// Empty: no page, the run directory itself (as for tabulon-cli and a page shown on its own).
void set_page_folder(std::string_view page);
std::filesystem::path work_directory();

// The work-file cleanup for the run directory and every page's folder, whichever page is shown:
// what the program's start (files of a run that crashed) and end leave behind. Emptied page
// folders go too; a folder holding anything else stays with it.
int delete_all_work_files();

}  // namespace tabulon::workdb
