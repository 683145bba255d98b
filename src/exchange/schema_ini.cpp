#include "exchange/schema_ini.h"

#include "formats/byte_source.h"
#include "formats/encoding.h"
#include "formats/file_extension.h"
#include "formats/text/ini_file.h"

#include <filesystem>

namespace tabulon {
namespace {

// The column count read as a whole number: digits only (blanks around them allowed), else 0.
int whole_number(const std::string& text) {
    size_t b = text.find_first_not_of(' ');
    size_t e = text.find_last_not_of(' ');
    if (b == std::string::npos) return 0;
    int n = 0;
    for (size_t i = b; i <= e; ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        n = n * 10 + (text[i] - '0');
        if (n > 255) return 255;   // a text table has at most 255 columns
    }
    return n;
}

}  // namespace

Status write_schema_ini(const std::string& file_name, const std::string& column_count,
                        const std::string& folder, const std::string& extension,
                        const std::string& delimiter) {
    const FileKind kind = kind_of_extension(extension);
    IniSection section{file_name, {"ColNameHeader=False", "CharacterSet=ANSI"}};
    if (kind == FileKind::csv || column_count == "1")
        section.lines.push_back("Format=CSVDelimited");
    else if (kind == FileKind::txt)
        section.lines.push_back("Format=Delimited(" + delimiter + ")");
    else
        return Status::ok();
    // Such a line could not be read back: an empty delimiter is refused by the text driver, and
    // a line break would split the section.
    if (kind == FileKind::txt && column_count != "1") {
        if (delimiter.empty())
            return Status::invalid_argument("schema.ini: the delimiter for " + file_name + " is empty");
        if (delimiter.find_first_of("\r\n") != std::string::npos)
            return Status::invalid_argument("schema.ini: the delimiter for " + file_name +
                                            " holds a line break");
    }
    const int n = whole_number(column_count);
    for (int i = 1; i <= n; ++i)
        section.lines.push_back("Col" + std::to_string(i) + "=F" + std::to_string(i) + " text");

    IniFile ini;
    Status s = load_schema_ini(folder, ini);
    // An old file that cannot be read is left alone: its other sections must not be lost.
    if (!s && s.code() != Status::Code::not_found) return s;
    const std::string path = join_folder(folder, "schema.ini");
    // A file without write permission is read-only, for root too (the file system would let
    // root replace it).
    namespace fs = std::filesystem;
    std::error_code ec;
    if (s && (fs::status(path, ec).permissions() &
              (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
                 fs::perms::none)
        return Status::io_error("schema.ini: the file is read-only");
    if (IniSection* old = ini.find(file_name)) *old = section;
    else ini.sections.push_back(section);

    AtomicFile file;
    TABULON_RETURN_IF_ERROR(file.create(path, true));
    // In the ANSI code page, as other programs write it; the text driver reads schema.ini as
    // GB18030 unless it starts with a byte order mark, never by guessing ("一" is D2 BB in
    // GB18030, which also reads as UTF-8).
    TABULON_RETURN_IF_ERROR(file.write(encode_for_writing(ini.to_text())));
    return file.commit();
}

}  // namespace tabulon
