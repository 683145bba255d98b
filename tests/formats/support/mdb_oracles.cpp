#include "formats/support/mdb_oracles.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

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

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string fixture_path(const std::string& name) {
    std::string shared = env("TABULON_SHARED_DIR");
    if (shared.empty()) shared = "/work/shared";
    return shared + "/fixtures/mdb/" + name;
}

std::string scratch_path(const std::string& name) {
    std::string build = env("TABULON_BUILD_DIR");
    if (build.empty()) build = std::filesystem::temp_directory_path().string();
    const auto dir = std::filesystem::path(build) / "mdb_scratch";
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    std::filesystem::remove(path);
    return path.string();
}

std::string shell_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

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
    return rc == 0 && std::filesystem::exists(source + "/tests/node_modules/mdb-reader");
}

bool have_mdbtools() {
    int rc = 0;
    run_command("command -v mdb-export >/dev/null 2>&1 && command -v mdb-schema >/dev/null 2>&1", rc);
    return rc == 0;
}

bool read_with_mdb_reader(const std::string& path, std::vector<OracleTable>& out,
                          std::string& error) {
    out.clear();
    int rc = 0;
    const std::string text = run_command(
        "node " + shell_quote(dump_script()) + " " + shell_quote(path) + " 2>&1", rc);
    if (rc != 0) {
        error = text.substr(0, 2000);
        return false;
    }
    std::istringstream in(text);
    std::string line;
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
            const size_t r = std::stoul(f[2]);
            if (t.rows.size() <= r) t.rows.resize(r + 1);
            t.rows[r].push_back(f[4]);
        }
    }
    return true;
}

bool oracle_matches(const std::string& oracle, const Value& ours, FieldType type) {
    const char kind = oracle.empty() ? '?' : oracle[0];
    const std::string v = oracle.size() > 2 ? oracle.substr(2) : "";
    switch (kind) {
    case 'Z': return ours.is_null();
    case 'Y': return !ours.is_null() && (ours.as_integer() != 0) == (v == "1");
    case 'N': return !ours.is_null() && std::strtod(v.c_str(), nullptr) == ours.as_number();
    case 'M': return !ours.is_null() && std::strtod(v.c_str(), nullptr) == ours.as_real();
    case 'D':
        return !ours.is_null() && std::fabs(std::strtod(v.c_str(), nullptr) - ours.as_real()) < 2e-8;
    case 'S': return ours.kind() == Value::Kind::text && from_hex(v) == ours.as_text();
    case 'B': return ours.kind() == Value::Kind::blob && from_hex(v) == ours.as_text();
    case 'G': return ours.kind() == Value::Kind::text && "{" + v + "}" == lower(ours.as_text());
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
