#pragma once
// Running the real readers our written workbooks must satisfy: LibreOffice (headless conversion
// to CSV, a private profile per run), python3 with openpyxl and xlrd (/usr/bin/python3). A test
// skips when its reader is not installed.

#include <map>
#include <string>
#include <vector>

namespace tabulon::excel_write_test {

// Runs a shell command; returns its exit status and fills `output` with stdout and stderr.
int run_command(const std::string& command, std::string& output);

bool have_python_module(const std::string& module);
// Runs `script` with /usr/bin/python3 and the arguments; its stdout in `output`.
int run_python(const std::string& script, const std::vector<std::string>& args, std::string& output);

bool have_soffice();
struct CsvSheet {
    std::string name;
    std::string csv;
};
// Converts every sheet of each workbook to UTF-8 CSV with LibreOffice in one run; the result
// holds, per workbook, its sheets in sheet order (no sheets on failure, reason in `error`).
std::map<std::string, std::vector<CsvSheet>> soffice_sheets_as_csv(
    const std::vector<std::string>& workbooks, std::string& error);

std::string read_file(const std::string& path);
std::string shell_quote(const std::string& s);

}  // namespace tabulon::excel_write_test
