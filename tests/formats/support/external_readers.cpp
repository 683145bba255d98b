/*
 * Runs the outside readers through the shell: shell_quote wraps every argument, run_command
 * collects the merged output and exit status, and the LibreOffice helper converts all workbooks in
 * one headless run, then reads back each CSV that the tool reports writing.
 */
#include "formats/support/external_readers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/scratch_folder.h"

namespace fs = std::filesystem;

namespace tabulon::excel_write_test {

// Wraps the text in single quotes and turns each embedded quote into '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string shell_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int run_command(const std::string& command, std::string& output) {
    output.clear();
    std::FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    int status = pclose(p);
    // A child ended by a signal gives -1, as a failed popen does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool have_python_module(const std::string& module) {
    std::string out;
    return access("/usr/bin/python3", X_OK) == 0 &&
           run_command("/usr/bin/python3 -c " + shell_quote("import " + module), out) == 0;
}

int run_python(const std::string& script, const std::vector<std::string>& args, std::string& output) {
    std::string command = "/usr/bin/python3 -c " + shell_quote(script);
    for (const std::string& a : args) command += " " + shell_quote(a);
    return run_command(command, output);
}

bool have_soffice() {
    std::string out;
    return run_command("command -v soffice", out) == 0;
}

std::map<std::string, std::vector<CsvSheet>> soffice_sheets_as_csv(
    const std::vector<std::string>& workbooks, std::string& error) {
    // The user profile is kept in this scratch folder, so each run has a profile of its own; the
    // CSV files are read below while the folder is still in scope.
    const testing_support::ScratchFolder folder("tabulon-lo");
    const std::string dir = folder.path().string();
    std::string command =
        "timeout 300 soffice -env:UserInstallation=file://" + dir + "/profile --headless " +
        "--convert-to " +
        shell_quote("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false,false,-1") +
        " --outdir " + shell_quote(dir + "/out");
    for (const std::string& w : workbooks) command += " " + shell_quote(w);
    std::string out;
    int rc = run_command(command, out);
    // LibreOffice reports "convert <file> ..." then "Writing sheet <name> -> <csv>" per sheet.
    std::map<std::string, std::vector<CsvSheet>> result;
    std::istringstream lines(out);
    std::string line, current;
    while (std::getline(lines, line)) {
        if (line.rfind("convert ", 0) == 0) {
            // Without " using filter", find returns npos, and the name then runs to the end of the
            // line.
            current = line.substr(8, line.find(" using filter") - 8);
        } else if (line.rfind("Writing sheet ", 0) == 0) {
            size_t arrow = line.rfind(" -> ");
            if (arrow == std::string::npos) continue;
            // The sheet name lies between the 14-character prefix and the last arrow; a sheet
            // reported before any convert line goes under an empty workbook name.
            result[current].push_back({line.substr(14, arrow - 14), read_file(line.substr(arrow + 4))});
        }
    }
    // An error is set only when no sheet was found, so a nonzero exit that still produced sheets
    // returns them silently.
    if (result.empty()) error = "LibreOffice exit " + std::to_string(rc) + ": " + out;
    return result;
}

}  // namespace tabulon::excel_write_test
