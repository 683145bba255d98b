/*
 * Drives the two independent Access readers and judges their output against our values.
 * read_with_mdb_reader runs a Node script whose tab-separated T, C and V records give table and
 * column names in hex and values as "kind:value" cells, and oracle_matches compares one such cell
 * with a Value. read_with_mdb_export splits the escaped, tab-separated rows of mdb-export, and
 * mdb_export_matches applies that tool's own printing rules. Environment variables locate the
 * fixtures and the script, with paths relative to the working directory as the fallback.
 */
#include "formats/support/mdb_oracles.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

#include "formats/ascii_text.h"

namespace tabulon::testing {
namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, '\t')) out.push_back(part);
    return out;
}


}  // namespace

std::string fixture_path(const std::string& name) {
    std::string fixtures = env("TABULON_FIXTURE_DIR");
    if (fixtures.empty()) fixtures = "tests/fixtures";
    return fixtures + "/mdb/" + name;
}

std::string shell_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Unlike the helper in external_readers, this adds no stderr redirection, so callers append their
// own; the exit code is -1 when popen fails or the child does not exit normally.
std::string run_command(const std::string& command, int& exit_code) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        exit_code = -1;
        return out;
    }
    std::array<char, 65536> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    const int status = pclose(pipe);
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

static std::string dump_script() {
    std::string source = env("TABULON_SOURCE_DIR");
    if (source.empty()) source = ".";
    return source + "/tests/formats/support/mdb_reader_dump.mjs";
}

bool have_mdb_reader() {
    std::string source = env("TABULON_SOURCE_DIR");
    if (source.empty()) source = ".";
    int rc = 0;
    run_command("command -v node >/dev/null 2>&1", rc);
    // Needs node on PATH and the package installed under tests/node_modules of the source
    // directory.
    return rc == 0 && std::filesystem::exists(source + "/tests/node_modules/mdb-reader");
}

bool have_mdbtools() {
    int rc = 0;
    run_command("command -v mdb-export >/dev/null 2>&1 && command -v mdb-schema >/dev/null 2>&1", rc);
    return rc == 0;
}

bool read_with_mdb_reader(const std::string& path, std::vector<OracleTable>& out,
                          std::string& error, size_t stride) {
    out.clear();
    int rc = 0;
    const std::string text = run_command(
        "node " + shell_quote(dump_script()) + " " + shell_quote(path) + " " +
            std::to_string(stride) + " 2>&1",
        rc);
    // The script's stderr was merged in, so the error holds up to 2000 characters of whatever it
    // printed.
    if (rc != 0) {
        error = text.substr(0, 2000);
        return false;
    }
    std::istringstream in(text);
    std::string line;
    // Finds a table by its decoded name with a linear search and appends an empty one the first
    // time the name is seen, so a C or V record works even before its T record.
    auto table = [&](const std::string& hex) -> OracleTable& {
        for (auto& t : out)
            if (t.name == from_hex(hex)) return t;
        out.push_back({from_hex(hex), {}, {}});
        return out.back();
    };
    while (std::getline(in, line)) {
        const auto f = split_tabs(line);
        if (f.size() >= 2 && f[0] == "T") table(f[1]);
        if (f.size() >= 5 && f[0] == "C") table(f[1]).columns.push_back({from_hex(f[2]), f[3]});
        if (f.size() >= 5 && f[0] == "V") {
            OracleTable& t = table(f[1]);
            // Row numbers are divided by the stride, so with stride 10 row 20 lands at index 2;
            // resize leaves every index that was not reached as an empty row, and the values of a
            // row are appended in the order they are printed.
            const size_t r = std::stoul(f[2]) / stride;
            if (t.rows.size() <= r) t.rows.resize(r + 1);
            t.rows[r].push_back(f[4]);
        }
    }
    return true;
}

bool oracle_matches(const std::string& oracle, const Value& ours, FieldType type) {
    // A cell is a kind letter, one separator and the value, so "N:3.5" gives kind N and v "3.5";
    // an empty cell or an unknown letter matches nothing.
    const char kind = oracle.empty() ? '?' : oracle[0];
    const std::string v = oracle.size() > 2 ? oracle.substr(2) : "";
    switch (kind) {
    case 'Z': return ours.is_null();
    case 'Y': return !ours.is_null() && (ours.as_integer() != 0) == (v == "1");
    case 'N': return !ours.is_null() && std::strtod(v.c_str(), nullptr) == ours.as_number();
    case 'M': return !ours.is_null() && std::strtod(v.c_str(), nullptr) == ours.as_real();
    case 'D':
        // Dates may differ by 2e-8 of a day, about 1.7 milliseconds.
        return !ours.is_null() && std::fabs(std::strtod(v.c_str(), nullptr) - ours.as_real()) < 2e-8;
    case 'S': return ours.kind() == Value::Kind::text && from_hex(v) == ours.as_text();
    case 'B': return ours.kind() == Value::Kind::blob && from_hex(v) == ours.as_text();
    // The oracle prints a GUID without braces; ours is lower-cased and compared with the value
    // wrapped in braces.
    case 'G': return ours.kind() == Value::Kind::text && "{" + v + "}" == ascii_lower(ours.as_text());
    }
    return false;
}

std::string describe(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::null: return "Null";
    case Value::Kind::integer: return std::to_string(v.as_integer());
    case Value::Kind::real: {
        std::ostringstream s;
        s.precision(17);
        s << v.as_real();
        return s.str();
    }
    case Value::Kind::text: return "\"" + v.as_text() + "\"";
    case Value::Kind::blob: return "bytes " + to_hex(v.as_text().substr(0, 40));
    }
    return "?";
}

std::string to_hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string from_hex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

}  // namespace tabulon::testing

namespace tabulon::testing {
namespace {

std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// Days from 1970-01-01 of a civil date (Howard Hinnant's algorithm).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    // Counts 400-year eras of 146097 days in years that start in March, so the leap day comes
    // last; 1970-01-01 gives era 4, year-of-era 369, day-of-year 306, day-of-era 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

bool close_to(double a, double b, double relative) {
    // The tolerance scales with the larger magnitude but is never smaller than the relative figure
    // itself, so near zero it works as an absolute bound: with 1e-6, 0 and 1e-7 match.
    return std::fabs(a - b) <= relative * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

}  // namespace

void ole_date_parts(double v, int64_t& days, int64_t& seconds) {
    // trunc moves toward zero and the time comes from the absolute fraction, so -1.25 gives day -1
    // and 21600 seconds.
    const double day = std::trunc(v);
    days = int64_t(day);
    seconds = int64_t(std::llround(std::fabs(v - day) * 86400.0));
}

bool read_with_mdb_export(const std::string& path, const std::string& table,
                          std::vector<std::vector<std::string>>& rows, std::string& error) {
    rows.clear();
    int rc = 0;
    const std::string text = run_command(
        "mdb-export -H -Q -e -d '\t' -0 '<NULL>' -b hex -T '%Y-%m-%d %H:%M:%S' " +
            shell_quote(path) + " " + shell_quote(table) + " 2>/dev/null",
        rc);
    if (rc != 0) {
        error = "mdb-export failed with " + std::to_string(rc);
        return false;
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        size_t start = 0;
        while (true) {
            const size_t tab = line.find('\t', start);
            // Each tab ends a cell, so empty fields are kept: "a\t\tb" gives three cells and an
            // empty line gives one empty cell.
            cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        rows.push_back(std::move(cells));
    }
    return true;
}

bool mdb_export_matches(const std::string& cell, const Value& ours, FieldType type) {
    // Yes/No is handled first, and a null of ours counts as No, so it matches any cell other than
    // "1".
    if (type == FieldType::YesNo) return (cell == "1") == (!ours.is_null() && ours.as_integer() != 0);
    if (ours.is_null()) return cell == "<NULL>";
    if (cell == "<NULL>") {  // mdbtools prints a zero-length value as null
        const std::string& t = ours.as_text();
        const bool text_or_bytes = ours.kind() == Value::Kind::text || ours.kind() == Value::Kind::blob;
        // A Binary value whose first byte is zero also counts as empty here.
        return text_or_bytes && (t.empty() || (type == FieldType::Binary && t[0] == '\0'));
    }
    const double number = std::strtod(cell.c_str(), nullptr);
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: {
        // mdbtools decodes UCS-2, not UTF-16: a character beyond U+FFFF prints as "??".
        std::string expected;
        const std::string& t = ours.as_text();
        for (size_t i = 0; i < t.size(); ++i) {
            if ((static_cast<unsigned char>(t[i]) & 0xF8) == 0xF0) {
                expected += "??";
                i += 3;
            } else {
                expected += t[i];
            }
        }
        return unescape(cell) == expected;
    }
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: return std::strtoll(cell.c_str(), nullptr, 10) == ours.as_integer();
    // Single is compared to one part in a million, Double and Decimal to 1e-12, and Currency
    // exactly.
    case FieldType::Single: return close_to(number, ours.as_real(), 1e-6);
    case FieldType::Double:
    case FieldType::Decimal: return close_to(number, ours.as_real(), 1e-12);
    case FieldType::Currency: return number == ours.as_real();
    case FieldType::DateTime: {
        // mdbtools 1.0.0 converts only days 0..1e6 (1899-12-30 to about 4637).
        if (ours.as_real() < 0 || ours.as_real() > 1e6) return true;
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        if (std::sscanf(cell.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return false;
        int64_t days = 0, seconds = 0;
        ole_date_parts(ours.as_real(), days, seconds);
        // Both sides become seconds since the start of the OLE day count and may differ by one
        // second of rounding; a cell that does not give six numbers fails.
        const int64_t theirs = (days_from_civil(y, mo, d) + 25569) * 86400 + h * 3600 + mi * 60 + s;
        return std::llabs(theirs - (days * 86400 + seconds)) <= 1;
    }
    case FieldType::Binary:  // mdbtools 1.0.0 ends a Binary value at its first zero byte
        return ascii_lower(cell) == to_hex(ours.as_text().substr(0, ours.as_text().find('\0')));
    case FieldType::OleObject: return ascii_lower(cell) == to_hex(ours.as_text());
    case FieldType::YesNo: return false;
    case FieldType::Guid: {
        std::string a, b;
        // The cell is decoded from hex, then both sides drop their dashes and are lower-cased
        // before they are compared.
        for (char c : from_hex(cell)) if (c != '-') a += char(std::tolower(static_cast<unsigned char>(c)));
        for (char c : ours.as_text()) if (c != '-') b += char(std::tolower(static_cast<unsigned char>(c)));
        return a == b;
    }
    }
    return false;
}

}  // namespace tabulon::testing
