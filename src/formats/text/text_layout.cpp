/*
 * Builds a TextLayout (header flag, delimiter, encoding and declared columns) for one text file
 * from a schema.ini section. layout_for_file first uses a section kept in memory for this run.
 * Otherwise it loads the folder's schema.ini and picks the file's section, and with no schema.ini
 * or no section it returns the default layout. layout_from_section reads the keys through
 * ini_value, gathers the ColN lines with declared_columns, parses each with parse_column, and
 * fills gaps in the numbering with Text columns.
 */
#include "formats/text/text_layout.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "formats/ascii_text.h"
#include "formats/encoding.h"
#include "formats/text/run_sections.h"

namespace tabulon {
namespace {

// Types are folded: every integer word becomes Long and every real word, currency included,
// becomes Double. An unknown word returns false and leaves type unchanged.
bool parse_column_type(std::string_view text, FieldType& type) {
    const std::string word = ascii_lower(text);
    if (word == "text" || word == "char") type = FieldType::Text;
    else if (word == "memo" || word == "longchar") type = FieldType::Memo;
    else if (word == "long" || word == "integer" || word == "short" || word == "byte")
        type = FieldType::Long;
    else if (word == "double" || word == "float" || word == "single" || word == "currency")
        type = FieldType::Double;
    else return false;
    return true;
}

// "F1 text", "\"a name\" Long Width 10"
Status parse_column(const std::string& value, TextColumn& column) {
    std::string rest;
    // A quoted name runs to the next quote, with no escape, so it may hold spaces but not a quote.
    if (!value.empty() && value[0] == '"') {
        size_t close = value.find('"', 1);
        if (close == std::string::npos) return Status::invalid_argument("unclosed quote");
        column.name = value.substr(1, close - 1);
        rest = value.substr(close + 1);
    } else {
        // An unquoted name ends at the first space.
        size_t space = value.find(' ');
        column.name = value.substr(0, space);
        rest = space == std::string::npos ? "" : value.substr(space + 1);
    }
    size_t b = rest.find_first_not_of(' ');
    // Only the first word after the name is read as the type; the rest is ignored. "\"a name\"
    // Long Width 10" gives the name "a name" with type Long.
    std::string word = b == std::string::npos ? "" : rest.substr(b, rest.find(' ', b) - b);
    if (word.empty()) { column.type = FieldType::Text; return Status::ok(); }
    if (!parse_column_type(word, column.type))
        column.type = FieldType::Text;   // Date, Bit, ...: kept as the text written in the file
    return column.name.empty() ? Status::invalid_argument("column without a name")
                               : Status::ok();
}

// The column number of a "ColN" key, 0 for any other key; beyond kMostTextColumns, one more.
int column_key(std::string_view key) {
    // The key must be "Col" in any letter case, followed by at least one character.
    if (key.size() < 4 || !iequals(key.substr(0, 3), "Col")) return 0;
    key.remove_prefix(3);
    int n = 0;
    const auto read = std::from_chars(key.data(), key.data() + key.size(), n);
    if (read.ptr != key.data() + key.size()) return 0;
    // A number too big for int still uses up every digit, so it passes the check above and is
    // reported as over the limit, like any number above kMostTextColumns.
    if (read.ec == std::errc::result_out_of_range || n > kMostTextColumns) return kMostTextColumns + 1;
    return read.ec == std::errc() && n > 0 ? n : 0;
}

// The ColN lines of a section by number, the first of each number.
Status declared_columns(const IniSection& section, const std::string& where,
                        std::map<int, std::string>& out) {
    for (const std::string& line : section.lines) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string_view key = trim_blanks(std::string_view(line).substr(0, eq));
        const int n = column_key(key);
        // One key beyond the limit fails the whole section, and the message names that key.
        if (n > kMostTextColumns)
            return Status::limit_exceeded(where + std::string(key) + ": a text table has at most " +
                                          std::to_string(kMostTextColumns) + " columns");
        // emplace keeps the first line for each number and ignores later ones, and the map orders
        // the columns by number.
        if (n > 0) out.emplace(n, std::string(trim_blanks(std::string_view(line).substr(eq + 1))));
    }
    return Status::ok();
}

// The section for file_name: exactly its name, else one differing in letter case that no other
// file in the folder owns.
const IniSection* section_for_file(const IniFile& ini, const std::string& folder,
                                   const std::string& file_name) {
    // A section differing only in letter case is used only when no file exists under its own name,
    // so "ONE.csv"'s section is not given to "one.csv" while ONE.csv exists. An error from exists
    // counts as not existing.
    if (const IniSection* exact = ini.find(file_name)) return exact;
    for (const IniSection& section : ini.sections) {
        if (!iequals(section.name, file_name)) continue;
        std::error_code ec;
        if (!std::filesystem::exists(join_folder(folder, section.name), ec)) return &section;
    }
    return nullptr;
}

}  // namespace

Status layout_from_section(const IniSection& section, TextLayout& out) {
    const std::string where = "schema.ini [" + section.name + "]: ";
    out = TextLayout();
    // Only "True" in any case, or "1", turns the header on. Any other value turns it off, and a
    // missing key keeps the default.
    if (auto v = ini_value(section, "ColNameHeader"))
        out.header = iequals(*v, "True") || *v == "1";
    if (auto v = ini_value(section, "Format")) {
        // "Delimited(;)" gives ";", and a delimiter of several characters is kept whole.
        // "Delimited()" has 11 characters, passes the size check and is rejected as empty.
        if (iequals(*v, "CSVDelimited")) out.delimiter = ",";
        else if (iequals(*v, "TabDelimited")) out.delimiter = "\t";
        else if (v->size() > 10 && iequals(v->substr(0, 10), "Delimited(") &&
                 v->back() == ')') {
            out.delimiter = v->substr(10, v->size() - 11);
            if (out.delimiter.empty())
                return Status::invalid_argument(where + "Format=Delimited() names no delimiter");
            if (out.delimiter == "\"")
                return Status::invalid_argument(where + "the quote cannot be the delimiter");
        } else
            return Status::unsupported(where + "Format=" + *v + " is not read");
    }
    if (auto v = ini_value(section, "CharacterSet")) {
        if (iequals(*v, "UNICODE")) out.encoding = "UTF-16";
        else if (!v->empty() && std::isdigit((unsigned char)(*v)[0])) {
            out.encoding = iconv_name_of_code_page(std::atoi(v->c_str()));
            if (out.encoding.empty())
                return Status::unsupported(where + "CharacterSet=" + *v + " is not known");
        }
        // ANSI and OEM: the encoding policy decides.
    }
    std::map<int, std::string> declared;
    TABULON_RETURN_IF_ERROR(declared_columns(section, where, declared));
    for (const auto& [i, value] : declared) {
        TextColumn column;
        Status s = parse_column(value, column);
        if (!s) return Status::invalid_argument(where + "Col" + std::to_string(i) + ": " +
                                                s.message());
        // Gaps in the numbering become Text columns named by their position: Col1 and Col3 alone
        // give Col1's column, then "F2", then Col3's column.
        while (int(out.columns.size()) < i - 1)
            out.columns.push_back({"F" + std::to_string(out.columns.size() + 1), FieldType::Text});
        out.columns.push_back(column);
    }
    return Status::ok();
}

Status layout_for_file(const std::string& folder, const std::string& file_name,
                       TextLayout& out) {
    out = TextLayout();
    // A section kept for this run wins outright, and schema.ini is not read at all.
    if (const auto kept = section_kept_for_run(folder, file_name)) return layout_from_section(*kept, out);
    IniFile ini;
    Status s = load_schema_ini(folder, ini);
    // A folder without schema.ini is not an error; the default layout stands. Any other load
    // failure is returned.
    if (s.code() == Status::Code::not_found) return Status::ok();
    TABULON_RETURN_IF_ERROR(s);
    const IniSection* section = section_for_file(ini, folder, file_name);
    // A file with no matching section also gets the default layout.
    return section ? layout_from_section(*section, out) : Status::ok();
}

}  // namespace tabulon
