/*
 * Builds the sample tables that the Excel writer tests write, and the outputs expected back from
 * them: a JSON array (names first, then data rows) for the embedded Python checkers, and CSV text.
 * The samples are a fixed mixed table, a table of many distinct strings and a seeded random table,
 * where the same seed always gives the same rows. ole_date_text turns Date/Time serial numbers
 * into the date text that both expectations use. kOpenpyxlCheck and kXlrdCheck take a workbook
 * path, a sheet name and a JSON file of expected rows, and print "OK" or the first mismatch.
 */
#include "formats/support/excel_write_samples.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace tabulon::excel_write_test {

namespace {

void json_string(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        // Quote and backslash get a backslash; bytes from 0x80 up pass through unchanged, so UTF-8
        // text stays UTF-8.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    out += '"';
}

std::string number_text(double v, int digits = 15) {
    char buf[40];
    // %.*g keeps the given number of significant digits: 0.1 prints "0.1" at 15 digits but
    // "0.10000000000000001" at 17, which reads back as the same double.
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

std::string csv_field(const std::string& s) {
    // Quoting happens only for a comma, quote, LF or CR; a tab or a leading blank stays bare.
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string out = "\"";
    // Inner quotes are doubled: say "hi" becomes "say ""hi""" once wrapped.
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

SampleTable mixed_sample() {
    SampleTable t;
    t.fields = {{"名称", FieldType::Text}, {"数量", FieldType::Double}, {"日期", FieldType::DateTime},
                {"是否", FieldType::YesNo}, {"编号", FieldType::Long}, {"备注 note", FieldType::Memo}};
    // Rows mix CJK text, quotes and ampersands, leading blanks, an embedded newline, an all-Null
    // row, a 300-character memo and the largest 32-bit Long; Yes/No values are given as -1, 0 and
    // 1.
    t.rows = {
        {Value::text("北京"), Value::real(1.5), Value::real(45000), Value::integer(-1),
         Value::integer(1), Value::text("say \"hi\", & bye")},
        {Value::text("  leading blanks"), Value::real(-250), Value::real(45000.75), Value::integer(0),
         Value::integer(2), Value::text("line one\nline two")},
        {Value::null(), Value::null(), Value::null(), Value::null(), Value::null(), Value::null()},
        {Value::text("上海 <tag>"), Value::real(1234567.25), Value::real(36526.5), Value::integer(1),
         Value::integer(-7), Value::text(std::string(300, 'x'))},
        {Value::text("x"), Value::real(0), Value::real(18264), Value::integer(0), Value::integer(2147483647),
         Value::null()},
    };
    return t;
}

SampleTable many_strings_sample(int count) {
    SampleTable t;
    t.fields = {{"序号", FieldType::Long}, {"文本", FieldType::Text}, {"text", FieldType::Text}};
    for (int i = 0; i < count; ++i) {
        std::string n = std::to_string(i);
        // Both texts embed i, so no two rows share a string; the third column's run of 'a' grows
        // to 96 and then wraps at i % 97.
        t.rows.push_back({Value::integer(i), Value::text("第" + n + "行的中文内容，长一些的文本" + n),
                          Value::text("ascii row " + n + " " + std::string(size_t(i % 97), 'a'))});
    }
    return t;
}

SampleTable random_sample(unsigned seed, int rows) {
    // The standard fixes mt19937's output sequence, so a given seed yields the same table
    // everywhere.
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    static const char* const pieces[] = {"中", "文", "表", "𠀋", "a", "Z", " ", "&", "<", ">", "\"",
                                         "'", ",", "\n", "\t", "_x0041_", "é", "０", "9"};
    SampleTable t;
    t.fields = {{"文本", FieldType::Text},  {"double", FieldType::Double},
                {"long", FieldType::Long},  {"日期", FieldType::DateTime},
                {"yes/no", FieldType::YesNo}, {"货币", FieldType::Currency}};
    const int64_t longs[] = {0, 1, -1, 2147483647, -2147483647 - 1};
    const double doubles[] = {0, -0.5, 1e-300, 1.7976931348623157e308, 3.141592653589793,
                              -123456789.125, 1e15 + 1};
    for (int r = 0; r < rows; ++r) {
        Row row(6);
        // pick(10) is zero one time in ten, so each column is Null in about a tenth of rows.
        if (pick(10)) {
            std::string text;
            // One to twelve pieces; 19 is the number of entries in pieces.
            for (int n = 1 + pick(12); n > 0; --n) text += pieces[pick(19)];
            row[0] = Value::text(text);
        }
        // Half the values come from the fixed edge cases, the rest are a random integer scaled by
        // a power of two from 2^-40 to 2^39.
        if (pick(10)) row[1] = Value::real(pick(2) ? doubles[pick(7)] : std::ldexp(double(random()), pick(80) - 40));
        if (pick(10)) row[2] = Value::integer(pick(2) ? longs[pick(5)] : int64_t(random() % 100000));
        // 1900-03-01 to 2100, whole seconds.
        if (pick(10)) row[3] = Value::real(61 + pick(73000) + pick(86400) / 86400.0);
        if (pick(10)) row[4] = Value::integer(pick(2) ? -1 : 0);
        // At most four decimals, within about ±5000: a draw of 123456789 gives 23456789 − 50000000
        // = −26543211, then −2654.3211.
        if (pick(10)) row[5] = Value::real(double(int64_t(random() % 100000000) - 50000000) / 10000);
        t.rows.push_back(std::move(row));
    }
    return t;
}

std::string ole_date_text(double day) {
    // Days since 1899-12-30 to a civil date (Howard Hinnant's days_from_civil, inverted).
    double whole = std::floor(day);
    // The fraction is rounded to whole seconds: day 45000.75 gives whole 45000 and 64800 seconds,
    // printed as 18:00:00.
    long seconds = std::lround((day - whole) * 86400);
    long z = long(whole) - 25569 + 719468;  // days since 1970-01-01, shifted to 0000-03-01
    // Floor division for negative z, so serials before the shifted epoch fall into the right
    // 400-year era of 146097 days.
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = yoe + era * 400, doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    // Months are counted from March, so mp values 10 and 11 map to January and February.
    long d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the next calendar year in the March-based count.
    if (m <= 2) ++y;
    char buf[96];
    // A whole day prints as a date only; otherwise hh:mm:ss is added, and the Python checkers tell
    // the two apart by the space.
    if (seconds == 0)
        std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ld", y, m, d);
    else
        std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ld %02ld:%02ld:%02ld", y, m, d, seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
    return buf;
}

std::string expected_json(const SampleTable& t) {
    std::string out = "[[";
    for (size_t i = 0; i < t.fields.size(); ++i) {
        if (i) out += ",";
        json_string(out, t.fields[i].name);
    }
    out += "]";
    for (const Row& row : t.rows) {
        out += ",[";
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) out += ",";
            const Value& v = row[i];
            FieldType type = t.fields[i].type;
            if (v.is_null()) {
                out += "null";
            } else if (v.kind() == Value::Kind::text) {
                json_string(out, v.as_text());
            } else if (type == FieldType::YesNo) {
                out += v.as_number() != 0 ? "true" : "false";
            } else if (type == FieldType::DateTime) {
                // Dates are wrapped in an object so the checkers can tell them apart from plain
                // numbers.
                out += "{\"date\":\"" + ole_date_text(v.as_number()) + "\"}";
            } else {
                // 17 significant digits let every double come back unchanged from the JSON.
                out += number_text(v.as_number(), 17);
            }
        }
        out += "]";
    }
    return out + "]";
}

std::string expected_csv(const SampleTable& t, const std::string& yes, const std::string& no) {
    std::string out;
    for (size_t i = 0; i < t.fields.size(); ++i) out += (i ? "," : "") + csv_field(t.fields[i].name);
    out += "\n";
    for (const Row& row : t.rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) out += ",";
            const Value& v = row[i];
            FieldType type = t.fields[i].type;
            // A Null leaves the cell empty; the comma before it is already written.
            if (v.is_null()) continue;
            if (v.kind() == Value::Kind::text) out += csv_field(v.as_text());
            else if (type == FieldType::YesNo) out += v.as_number() != 0 ? yes : no;
            else if (type == FieldType::DateTime) out += ole_date_text(v.as_number());
            else out += number_text(v.as_number());
        }
        out += "\n";
    }
    return out;
}

// Takes the workbook path, sheet name and expected-JSON path as arguments; it exits 0 whatever it
// finds, so callers must look for "OK" in its output.
const char* const kOpenpyxlCheck = R"PY(
import sys, json, datetime, openpyxl
from openpyxl.utils.escape import unescape
path, sheet, expected = sys.argv[1], sys.argv[2], json.load(open(sys.argv[3], encoding="utf-8"))
wb = openpyxl.load_workbook(path)
ws = wb[sheet]
got = [list(r) for r in ws.iter_rows(values_only=True)]
def date(text):
    return datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S" if " " in text else "%Y-%m-%d")
def same(e, g):
    # openpyxl leaves Excel's _xHHHH_ escapes in inline strings; Excel and LibreOffice undo them.
    if isinstance(g, str): g = unescape(g)
    if isinstance(e, dict):
        return isinstance(g, datetime.datetime) and abs((g - date(e["date"])).total_seconds()) < 0.5
    if isinstance(e, bool): return g is e
    if isinstance(e, (int, float)): return isinstance(g, (int, float)) and not isinstance(g, bool) and g == e
    return e == g
if len(got) != len(expected):
    print("rows: expected", len(expected), "got", len(got)); sys.exit(0)
for r, (er, gr) in enumerate(zip(expected, got)):
    gr = gr + [None] * (len(er) - len(gr))
    for c, (e, g) in enumerate(zip(er, gr)):
        if not same(e, g):
            print("row", r, "col", c, "expected", repr(e), "got", repr(g)); sys.exit(0)
print("OK", wb.sheetnames)
)PY";

// The same contract as kOpenpyxlCheck, through xlrd: an expected Null must be an empty or blank
// cell, and columns past the sheet's width count as empty.
const char* const kXlrdCheck = R"PY(
import sys, json, datetime, xlrd
path, sheet, expected = sys.argv[1], sys.argv[2], json.load(open(sys.argv[3], encoding="utf-8"))
book = xlrd.open_workbook(path)
ws = book.sheet_by_name(sheet)
def same(e, cell):
    t, v = cell.ctype, cell.value
    if e is None: return t in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK)
    if isinstance(e, dict):
        if t != xlrd.XL_CELL_DATE: return False
        text = e["date"]
        want = datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S" if " " in text else "%Y-%m-%d")
        return abs((xlrd.xldate_as_datetime(v, book.datemode) - want).total_seconds()) < 0.5
    if isinstance(e, bool): return t == xlrd.XL_CELL_BOOLEAN and bool(v) == e
    if isinstance(e, (int, float)): return t == xlrd.XL_CELL_NUMBER and v == e
    return t == xlrd.XL_CELL_TEXT and v == e
if ws.nrows != len(expected):
    print("rows: expected", len(expected), "got", ws.nrows); sys.exit(0)
for r, er in enumerate(expected):
    for c, e in enumerate(er):
        cell = ws.cell(r, c) if c < ws.ncols else xlrd.sheet.Cell(xlrd.XL_CELL_EMPTY, "")
        if not same(e, cell):
            print("row", r, "col", c, "expected", repr(e), "got", repr(cell)); sys.exit(0)
print("OK", book.sheet_names())
)PY";

}  // namespace tabulon::excel_write_test
