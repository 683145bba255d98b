#include "formats/support/external_readers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace tabulon::testing {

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
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string make_temp_dir(const std::string& stem) {
    std::string pattern = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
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

std::vector<std::string> soffice_sheets_as_csv(const std::string& workbook, std::string& error) {
    std::string dir = make_temp_dir("tabulon-lo");
    std::string command =
        "soffice -env:UserInstallation=file://" + dir + "/profile --headless --convert-to " +
        shell_quote("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false,false,-1") +
        " --outdir " + shell_quote(dir + "/out") + " " + shell_quote(workbook);
    std::string out;
    int rc = run_command("timeout 180 " + command, out);
    std::vector<std::pair<fs::file_time_type, std::string>> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir + "/out", ec))
        files.emplace_back(entry.last_write_time(), entry.path().string());
    // LibreOffice writes one file per sheet, in sheet order.
    std::sort(files.begin(), files.end());
    std::vector<std::string> sheets;
    for (const auto& f : files) sheets.push_back(read_file(f.second));
    if (sheets.empty()) error = "LibreOffice exit " + std::to_string(rc) + ": " + out;
    fs::remove_all(dir, ec);
    return sheets;
}

}  // namespace tabulon::testing
