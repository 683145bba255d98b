#pragma once
// Helpers of the text and dBASE codec tests: temporary folders, files, outside programs
// (LibreOffice, python3-dbf), a builder of dBASE bytes, and reading a whole table.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/table.h"

namespace tabulon::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
std::vector<std::string> folder_entries(const std::string& folder);

// Runs a shell command; returns its exit status, stdout+stderr in output.
int run(const std::string& command, std::string& output);
bool have_python_dbf();
bool have_soffice();
// Converts input to csv with LibreOffice in out_dir (private profile); filter as for
// --convert-to, e.g. "csv:Text - txt - csv (StarCalc):44,34,76". Returns the csv path or "".
std::string soffice_convert(const std::string& input, const std::string& filter,
                            const std::string& out_dir, std::string& log);
std::string source_dir();

// GB18030 bytes of UTF-8 text, and back.
std::string gb(const std::string& utf8);
std::string from_gb(const std::string& bytes);

// Every row of a table; fails the current test on a read error.
std::vector<Row> all_rows(TableReader& reader);

// Bytes of a dBASE table, field by field.
struct DbfField {
    std::string name;   // bytes as stored
    char type;
    int length;
    int decimals = 0;
};
struct DbfSpec {
    uint8_t version = 0x03;
    uint8_t language = 0x7A;
    std::vector<DbfField> fields;
    std::vector<std::string> records;   // each: flag byte + field bytes, exactly as stored
};
std::string dbf_bytes(const DbfSpec& spec);
// A record from field texts padded to the spec's widths (C left-aligned, others right-aligned).
std::string dbf_record(const DbfSpec& spec, const std::vector<std::string>& values,
                       bool deleted = false);

}  // namespace tabulon::testing
