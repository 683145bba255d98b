/*
 * Builds the shared fixtures for the de-duplication tests: a scratch run directory swapped in for
 * the process-wide one, source files written through the engine into a throwaway work database and
 * then copied out with select into, and results read back by spawning python3 or mdb-export
 * through a shell. write_source needs only the engine, while read_result needs the external
 * readers that have_result_readers checks for. Shell arguments are single-quoted and SQL literals
 * have their quotes doubled. The readers' output is split back into rows of strings so tests can
 * compare it.
 */
#include "dedupe/support/dedupe_fixture.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/connection.h"
#include "workdb/blank_images.h"
#include "workdb/work_database.h"
#include "workdb/work_files.h"

namespace tabulon::dedupe::testing {
namespace {

namespace fs = std::filesystem;

// An embedded quote closes the string, adds an escaped quote and reopens it, so it's becomes
// 'it'\''s'.
std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Collects the command's standard output (stderr only when the command redirects it). The exit
// code is returned only on a normal exit; the result is -1 when popen fails or the child ends
// abnormally.
int run(const std::string& command, std::string& output) {
    output.clear();
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An empty cell becomes SQL null, not an empty string, which keeps the header's rule that "" is
// Null. Quotes are doubled, so it's becomes 'it''s'.
std::string sql_text(const std::string& s) {
    if (s.empty()) return "null";
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Picks the target clause from the extension. dBase names the folder without a trailing slash, and
// every other extension, csv and txt included, falls to the text driver with the folder plus "/".
// Names are inserted as given, with no doubling of "]".
std::string target_clause(const std::string& path, const std::string& table) {
    const fs::path p(path);
    const std::string ext = p.extension().string();
    if (ext == ".xls") return "[Excel 8.0;DATABASE=" + path + "].[" + table + "]";
    if (ext == ".xlsx") return "[Excel 12.0;DATABASE=" + path + "].[" + table + "]";
    if (ext == ".mdb") return "[;DATABASE=" + path + "]." + table;
    if (ext == ".dbf") return "[dBASE III;DATABASE=" + p.parent_path().string() + "]." + p.filename().string();
    return "[Text;DATABASE=" + p.parent_path().string() + "/]." + p.filename().string();
}

// One JSON list of strings per line, as read_result.py prints it (strings only).
std::vector<std::string> json_strings(const std::string& line) {
    std::vector<std::string> cells;
    size_t i = 0;
    while ((i = line.find('"', i)) != std::string::npos) {
        std::string cell;
        for (++i; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            cell += line[i];
        }
        // Steps past the closing quote so the next search starts after this cell.
        ++i;
        cells.push_back(cell);
    }
    return cells;
}

// A zero delimiter means JSON lines from read_result.py. Otherwise cells are split on the
// delimiter, and mdb-export's <NULL> marker becomes an empty cell.
Rows split_lines(const std::string& text, char delimiter) {
    Rows rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (delimiter == 0) {
            rows.push_back(json_strings(line));
            continue;
        }
        std::vector<std::string> cells;
        std::istringstream fields(line);
        std::string cell;
        while (std::getline(fields, cell, delimiter)) cells.push_back(cell == "<NULL>" ? "" : cell);
        // getline yields no final empty field, so a line ending in the delimiter gets that empty
        // last cell added back: "a\t" gives {"a",""}.
        if (!line.empty() && line.back() == delimiter) cells.push_back("");
        rows.push_back(cells);
    }
    return rows;
}

std::string lower(std::string s) {
    // The cast to unsigned char keeps bytes of non-ASCII text from reaching tolower as negative
    // values.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// previous_ is saved before the swap so the destructor can restore it. dir_ is already set from
// folder_ because members are initialized in declaration order.
ScratchRun::ScratchRun() : previous_(workdb::run_directory()) { workdb::set_run_directory(dir_); }

ScratchRun::~ScratchRun() { workdb::set_run_directory(previous_); }

Status write_source(const std::string& path, const std::string& table,
                    const std::vector<std::string>& header, const Rows& rows) {
    // The table is first built in a scratch work database beside the target. Any leftover from an
    // earlier call is removed first, so it is not reopened.
    const fs::path scratch = fs::path(path).parent_path() / "source-maker.mdb";
    std::error_code ec;
    fs::remove(scratch, ec);
    TABULON_RETURN_IF_ERROR(engine::create_work_database(scratch));
    engine::Connection c;
    TABULON_RETURN_IF_ERROR(c.open_path(scratch));
    std::string columns;
    // Every column is text of up to 50 characters.
    for (const std::string& h : header) columns += (columns.empty() ? "" : ", ") + ("[" + h + "] varchar(50)");
    TABULON_RETURN_IF_ERROR(c.execute("create table t (" + columns + ")"));
    for (const auto& row : rows) {
        std::string values;
        for (const std::string& v : row) values += (values.empty() ? "" : ", ") + sql_text(v);
        TABULON_RETURN_IF_ERROR(c.execute("insert into t values (" + values + ")"));
    }
    // An mdb target first gets a blank database file, so the select into below has a file to add
    // its table to.
    if (fs::path(path).extension() == ".mdb")
        TABULON_RETURN_IF_ERROR(
            workdb::write_blank_file(path, workdb::blank_image(workdb::BlankImage::jet_database)));
    // The copy's status is returned only after the connection is closed and the scratch file
    // removed, so that cleanup runs whether this step succeeds or fails.
    const Status written = c.execute("select * into " + target_clause(path, table) + " from t");
    c.close();
    fs::remove(scratch, ec);
    return written;
}

// Both checks must pass: python3 must import the three reader modules, and mdb-export must be on
// the path.
bool have_result_readers() {
    std::string out;
    return run("/usr/bin/python3 -c 'import xlrd, openpyxl, dbf' 2>&1", out) == 0 &&
           run("command -v mdb-export", out) == 0;
}

bool read_result(const std::string& path, const std::string& table, Rows& out, std::string& error) {
    std::string text;
    const bool mdb = fs::path(path).extension() == ".mdb";
    // The script is found under TABULON_SOURCE_DIR, or relative to the working directory when that
    // variable is unset.
    const char* source_dir = std::getenv("TABULON_SOURCE_DIR");
    const std::string script = std::string(source_dir ? source_dir : ".") + "/tests/dedupe/support/read_result.py";
    // mdb-export is asked for tab-separated, unquoted output with <NULL> for nulls, which
    // split_lines turns back into empty cells. Stderr is merged so that a failure's text reaches
    // error.
    const std::string command = mdb ? "mdb-export -Q -d '\t' -0 '<NULL>' " + quote(path) + " " + quote(table)
                                    : "/usr/bin/python3 " + quote(script) + " " + quote(path) + " " + quote(table);
    if (run(command + " 2>&1", text) != 0) {
        error = command + ": " + text;
        return false;
    }
    out = split_lines(text, mdb ? '\t' : 0);
    return true;
}

// Every cell is lowered before sorting, so both the order and the returned values ignore ASCII
// case.
Rows sorted_ignoring_case(Rows rows) {
    for (auto& row : rows)
        for (auto& cell : row) cell = lower(cell);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Reads the whole file as raw bytes; a missing file yields an empty string.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace tabulon::dedupe::testing
