/*
 * Support routines for the text and dBASE codec tests: file and folder access, shell commands with
 * captured output, GB18030 round trips, a byte-level dBASE table builder, and a comparison of a
 * decoded table with LibreOffice's own CSV rendering of the same source. dbf_record builds record
 * strings that callers place in a layout's records, and dbf_bytes serialises that layout.
 * libreoffice_csv produces the file that differences_from_libreoffice then reads back through the
 * project's own delimited-text reader, so that comparison also passes through that reader.
 */
#include "formats/support/dbf_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/encoding.h"

namespace tabulon::textdbf_testing {

namespace fs = std::filesystem;

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool file_exists(const std::string& path) { return fs::exists(path); }

std::vector<std::string> folder_entries(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

int run(const std::string& command, std::string& output) {
    output.clear();
    // Appending 2>&1 makes the shell merge stderr into the pipe, so output holds both streams as
    // they were written.
    std::FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    int status = pclose(p);
    // A child ended by a signal yields -1, the same as a failed popen, a value no real exit status
    // can take.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool have_python_dbf() {
    std::string out;
    // Checking the interpreter path first skips the shell entirely where python3 is absent; the
    // import test counts only when its exit status is 0.
    return fs::exists("/usr/bin/python3") && run("/usr/bin/python3 -c 'import dbf'", out) == 0;
}

bool have_soffice() {
    std::string out;
    return run("command -v soffice", out) == 0;
}

std::string source_dir() {
    const char* s = std::getenv("TABULON_SOURCE_DIR");
    return s ? s : ".";
}

std::string gb(const std::string& utf8) { return encode_for_writing(utf8); }

std::string from_gb(const std::string& bytes) {
    std::string out;
    // A decoding failure fails the current test but still returns whatever out holds, so the
    // caller keeps running.
    EXPECT_TRUE(decode_to_utf8(bytes, "GB18030", out).is_ok());
    return out;
}

std::vector<Row> all_rows(TableReader& reader) {
    std::vector<Row> rows;
    Row row;
    for (;;) {
        bool has = false;
        // row is reused on every call; push_back stores a copy, so later reads leave earlier
        // entries unchanged.
        Status s = reader.next(row, has);
        EXPECT_TRUE(s.is_ok()) << s.to_string();
        // Stops on the first error as well as at the end, so a failing reader yields the rows read
        // before the error.
        if (!s || !has) break;
        rows.push_back(row);
    }
    return rows;
}

std::string dbf_bytes(const DbfLayout& layout) {
    // 32 bytes of table header, 32 per field descriptor and one terminator byte; two fields of
    // lengths 10 and 5 give a header of 97 and a record of 16 (deletion flag plus 10 plus 5).
    const size_t header = 32 + 32 * layout.fields.size() + 1;
    size_t record = 1;
    for (const auto& f : layout.fields) record += size_t(f.length);
    std::string h(header, '\0');
    h[0] = char(layout.version);
    h[1] = 124; h[2] = 5; h[3] = 17;
    const uint32_t n = uint32_t(layout.records.size());
    // The record count, and below it the header and record sizes, are stored lowest byte first.
    for (int i = 0; i < 4; ++i) h[4 + i] = char(n >> (8 * i));
    h[8] = char(header); h[9] = char(header >> 8);
    h[10] = char(record); h[11] = char(record >> 8);
    h[29] = char(layout.language);
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        char* d = h.data() + 32 + 32 * i;
        // Name bytes are copied as given; the rest of the 32-byte descriptor stays zero, so
        // shorter names end zero-padded.
        std::copy(layout.fields[i].name.begin(), layout.fields[i].name.end(), d);
        d[11] = layout.fields[i].type;
        d[16] = char(layout.fields[i].length);
        d[17] = char(layout.fields[i].decimals);
    }
    // The dBASE header terminator; the 0x1A after the records is the end-of-file marker.
    h[header - 1] = 0x0D;
    // Records are appended exactly as held, so each must be as long as the record size computed
    // above for a reader to find the field boundaries.
    for (const auto& r : layout.records) h += r;
    h += '\x1A';
    return h;
}

std::string dbf_record(const DbfLayout& layout, const std::vector<std::string>& values,
                       bool deleted) {
    std::string r(1, deleted ? '*' : ' ');
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        const auto& f = layout.fields[i];
        // Missing trailing values become empty text and so come out as all blanks.
        std::string v = i < values.size() ? values[i] : "";
        // Text longer than the field keeps only its first length bytes: "abcdefg" in a 5-byte
        // field becomes "abcde".
        v.resize(std::min(v.size(), size_t(f.length)));
        const std::string pad(size_t(f.length) - v.size(), ' ');
        // C, L and D values are padded on the right, others on the left: "abc" in a 5-byte C field
        // is "abc  ", in an N field "  abc".
        r += f.type == 'C' || f.type == 'L' || f.type == 'D' ? v + pad : pad + v;
    }
    return r;
}

}  // namespace tabulon::textdbf_testing

#include <charconv>

#include "formats/byte_source.h"
#include "formats/ole_date.h"
#include "formats/text/text_reader.h"

namespace tabulon::textdbf_testing {

namespace {

bool as_number(const std::string& s, double& d) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    // Only a number that uses the whole text counts, so "1.5" parses while "1.5 kg" and "" do not.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string render(const Value& v, FieldType type) {
    if (v.is_null()) return "";
    if (type == FieldType::YesNo) return v.as_number() != 0 ? "TRUE" : "FALSE";
    if (type == FieldType::DateTime) {
        DateParts t = date_parts_of(v.as_number());
        char buf[32];
        // Month first and a two-digit year from year % 100, the form LibreOffice writes in this
        // CSV.
        std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", t.month, t.day, t.year % 100);
        return buf;
    }
    if (v.kind() == Value::Kind::text) return v.as_text();
    if (v.kind() == Value::Kind::integer) return std::to_string(v.as_integer());
    char buf[64];
    // to_chars without a format gives the shortest text that reads back as the same double.
    auto r = std::to_chars(buf, buf + sizeof buf, v.as_real());
    return std::string(buf, r.ptr);
}

}  // namespace

std::string libreoffice_csv(const std::string& input, const std::string& infilter,
                            const std::string& out_dir, std::string& log) {
    // Each conversion gets its own empty user profile, so soffice starts without settings from any
    // earlier run.
    TempDir profile;
    const std::string cmd = "cd '" + out_dir + "' && timeout 180 soffice --headless --norestore "
                            "-env:UserInstallation=file://" + profile.path() +
                            " --infilter='" + infilter + "'" +
                            " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir '" +
                            out_dir + "' '" + input + "'";
    // The exit status is ignored; success is judged only by whether the output file appears, and
    // log keeps the program's text for diagnosis.
    run(cmd, log);
    const std::string out = out_dir + "/" + fs::path(input).stem().string() + ".csv";
    // LibreOffice names its output after the input's stem; when that equals the input path (a .csv
    // already in out_dir), its existence proves nothing, so "" is returned.
    return fs::exists(out) && out != input ? out : "";
}

std::vector<std::string> differences_from_libreoffice(const std::vector<Field>& fields,
                                                      const std::vector<Row>& rows,
                                                      const std::string& csv) {
    std::vector<std::string> diffs;
    TextLayout layout;
    // With the header off, LibreOffice's header line arrives as the first row, hence the expected
    // count of rows plus one and the r + 1 offsets below.
    layout.header = false;
    std::unique_ptr<TableReader> reader;
    Status s = open_delimited_text_file(csv, layout, reader);
    if (!s) return {"LibreOffice's csv does not read: " + s.to_string()};
    std::vector<Row> theirs = all_rows(*reader);
    if (theirs.size() != rows.size() + 1)
        diffs.push_back("rows: " + std::to_string(rows.size()) + " here, " +
                        std::to_string(theirs.empty() ? 0 : theirs.size() - 1) + " in LibreOffice");
    auto cell = [](const Row& r, size_t i) {
        return i < r.size() && !r[i].is_null() ? r[i].as_text() : std::string();
    };
    if (!theirs.empty())
        for (size_t c = 0; c < fields.size(); ++c) {
            std::string name = cell(theirs[0], c);
            // Drops everything from the first comma, the type suffix LibreOffice's dBASE import
            // appends to names.
            name = name.substr(0, name.find(','));
            if (name != fields[c].name)
                diffs.push_back("name of column " + std::to_string(c + 1) + ": " + fields[c].name +
                                " here, " + name + " in LibreOffice");
        }
    // Only rows present on both sides are compared, so a count mismatch is reported once above;
    // each rows[r] must hold at least fields.size() values.
    for (size_t r = 0; r < rows.size() && r + 1 < theirs.size(); ++r)
        for (size_t c = 0; c < fields.size(); ++c) {
            const std::string ours = render(rows[r][c], fields[c].type);
            const std::string lo = cell(theirs[r + 1], c);
            if (fields[c].type == FieldType::DateTime && !rows[r][c].is_null() &&
                lo == iso_date_text(rows[r][c].as_number()))
                continue;   // LibreOffice keeps ISO dates as written
            double a, b;
            // Values that both parse as numbers compare numerically, so "1.50" matches "1.5";
            // otherwise the texts must be identical.
            if (as_number(ours, a) && as_number(lo, b) ? a == b : ours == lo) continue;
            diffs.push_back("row " + std::to_string(r + 1) + " column " + fields[c].name + ": '" +
                            ours + "' here, '" + lo + "' in LibreOffice");
        }
    return diffs;
}

}  // namespace tabulon::textdbf_testing
