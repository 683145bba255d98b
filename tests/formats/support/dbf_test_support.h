#pragma once
// Helpers of the text and dBASE codec tests: temporary folders, files, outside programs
// (LibreOffice, python3-dbf), a builder of dBASE bytes, and reading a whole table.

#include <cstdint>
#include <string>
#include <vector>

#include "common/scratch_folder.h"
#include "formats/table.h"

namespace tabulon::textdbf_testing {

// A scratch folder with its paths as text, as these tests pass them around.
class TempDir {
public:
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    testing_support::ScratchFolder folder_{"tabulon-textdbf"};
    std::string path_ = folder_.path().string();
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
std::vector<std::string> folder_entries(const std::string& folder);

// Runs a shell command; returns its exit status, stdout+stderr in output.
int run(const std::string& command, std::string& output);
bool have_python_dbf();
bool have_soffice();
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
struct DbfLayout {
    uint8_t version = 0x03;
    uint8_t language = 0x7A;
    std::vector<DbfField> fields;
    std::vector<std::string> records;   // each: flag byte + field bytes, exactly as stored
};
std::string dbf_bytes(const DbfLayout& layout);
// A record from field texts padded to the table's field widths (C left-aligned, others right-aligned).
std::string dbf_record(const DbfLayout& layout, const std::vector<std::string>& values,
                       bool deleted = false);

}  // namespace tabulon::textdbf_testing

namespace tabulon::textdbf_testing {

// Differences between a table and LibreOffice's csv rendering of the same file (UTF-8, comma,
// a header line): same row count; cells equal as numbers when both read as numbers, Date/Time
// compared as LibreOffice's MM/DD/YY, Yes/No as TRUE/FALSE, Null as an empty cell. Header names
// are compared up to the first comma (LibreOffice's dBASE import adds ",C,10" and the like).
std::vector<std::string> differences_from_libreoffice(const std::vector<Field>& fields,
                                                      const std::vector<Row>& rows,
                                                      const std::string& libreoffice_csv);
// LibreOffice converts input to csv (UTF-8) in out_dir, with an import filter option such as
// "dBase:61" (code page 936) or "CSV:44,34,61,1"; returns the csv path or "".
std::string libreoffice_csv(const std::string& input, const std::string& infilter,
                            const std::string& out_dir, std::string& log);

}  // namespace tabulon::textdbf_testing
