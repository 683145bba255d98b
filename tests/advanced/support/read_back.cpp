/*
 * Reads an exported file back by running the reader script under python3 through a shell pipe,
 * with stderr merged into stdout. On a clean exit each output line becomes a row of tab-separated
 * cells; otherwise the whole output becomes the error.
 */
#include "advanced/support/read_back.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <sys/wait.h>

namespace tabulon::advanced_test {
namespace {

// Wraps a value in single quotes for the shell, closing, escaping and reopening around each quote
// inside it. For example, it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The script is found under TABULON_SOURCE_DIR, or under the current directory when that variable
// is unset.
std::string script_path() {
    const char* source = std::getenv("TABULON_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/advanced/support/read_back.py";
}

}  // namespace

bool read_back(const std::string& path, const std::string& sheet_or_table, TextRows& rows,
               std::string& error) {
    const std::string command = "/usr/bin/python3 " + quoted(script_path()) + " " + quoted(path) + " " +
                                quoted(sheet_or_table) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        error = "cannot run the reader";
        return false;
    }
    std::string output;
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = output;
        return false;
    }
    rows.clear();
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        size_t start = 0;
        // A line with n tabs gives n+1 cells, and empty cells are kept, so a Null written as ""
        // holds its place.
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(line.substr(start, tab - start));
        cells.push_back(line.substr(start));
        rows.push_back(cells);
    }
    return true;
}

}  // namespace tabulon::advanced_test
