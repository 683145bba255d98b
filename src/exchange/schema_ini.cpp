#include "exchange/schema_ini.h"

#include "exchange/schema_ini_file.h"
#include "formats/encoding.h"
#include "formats/file_extension.h"
#include "formats/text/run_sections.h"
#include "formats/text/text_layout.h"

namespace tabulon {
namespace {

// The column count read as a whole number: digits only (blanks around them allowed), else 0;
// past kMostTextColumns, one more (nobody types a count that large on purpose).
int whole_number(const std::string& text) {
    size_t b = text.find_first_not_of(' ');
    size_t e = text.find_last_not_of(' ');
    if (b == std::string::npos) return 0;
    int n = 0;
    for (size_t i = b; i <= e; ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        n = n * 10 + (text[i] - '0');
        if (n > kMostTextColumns) n = kMostTextColumns + 1;
    }
    return n;
}

// A section nobody could read back is refused.
Status check_readable(const std::string& file_name, FileKind kind,
                      const std::string& column_count, const std::string& delimiter, int columns) {
    if (columns > kMostTextColumns)
        return Status::invalid_argument("schema.ini: " + file_name + " cannot have " + column_count +
                                        " columns; a text table has at most " +
                                        std::to_string(kMostTextColumns));
    if (kind != FileKind::txt || column_count == "1") return Status::ok();
    // An empty delimiter is refused by the text driver, and a line break would split the section.
    if (delimiter.empty())
        return Status::invalid_argument("schema.ini: the delimiter for " + file_name + " is empty");
    if (delimiter.find_first_of("\r\n") != std::string::npos)
        return Status::invalid_argument("schema.ini: the delimiter for " + file_name +
                                        " holds a line break");
    return Status::ok();
}

// Why no schema.ini section header can name the file, or "" when one can.
std::string unnamable(const std::string& file_name) {
    if (file_name.find_first_of("\r\n") != std::string::npos) return "its name holds a line break";
    if (!is_utf8(file_name)) return "its name is not in the system's character set";
    return "";
}

}  // namespace

SchemaIniResult write_schema_ini(const std::string& file_name, const std::string& column_count,
                                 const std::string& folder, const std::string& extension,
                                 const std::string& delimiter) {
    const FileKind kind = kind_of_extension(extension);
    IniSection section{file_name, {"ColNameHeader=False", "CharacterSet=ANSI"}};
    if (kind == FileKind::csv || column_count == "1")
        section.lines.push_back("Format=CSVDelimited");
    else if (kind == FileKind::txt)
        section.lines.push_back("Format=Delimited(" + delimiter + ")");
    else
        return {};
    const int n = whole_number(column_count);
    if (Status refused = check_readable(file_name, kind, column_count, delimiter, n); !refused)
        return {refused, false};
    for (int i = 1; i <= n; ++i)
        section.lines.push_back("Col" + std::to_string(i) + "=F" + std::to_string(i) + " text");

    const std::string why = unnamable(file_name);
    Status written = why.empty() ? exchange::put_schema_ini_section(folder, section)
                                 : Status::invalid_argument("schema.ini: no section can name the file: " + why);
    if (written) {
        forget_section_for_run(folder, file_name);
        return {};
    }
    keep_section_for_run(folder, section);
    return {written, true};
}

}  // namespace tabulon
