/*
 * Reads saved results back through programs other than ours. read_saved_tables sends every xls,
 * xlsx and dbf file to one LibreOffice conversion, then reads each file according to its kind. Csv
 * and txt files go straight to python3's csv module. Mdb files go through mdb-export into a
 * scratch csv, and workbook and dBASE sheets are written to a scratch csv too. Every path ends in
 * python_csv_rows, which drops the header line.
 */
#include "compare/support/saved_table.h"

#include <filesystem>
#include <fstream>

#include "common/scratch_folder.h"
#include "formats/support/external_readers.h"

namespace tabulon::compare_testing {
namespace {

namespace ext = tabulon::excel_write_test;

// CSV text read by python3's csv module; one line per row, cells joined by U+001F.
bool python_csv_rows(const std::string& csv_path, const std::string& encoding, Rows& rows,
                     std::string& error) {
    // Python prints each parsed row as one line with U+001F between cells, so quoting and embedded
    // commas are already resolved before the split below.
    const std::string script =
        "import csv, sys\n"
        "with open(sys.argv[1], encoding=sys.argv[2], newline='') as f:\n"
        "    for row in csv.reader(f):\n"
        "        print('\\x1f'.join(row))\n";
    std::string out;
    if (ext::run_python(script, {csv_path, encoding}, out) != 0) {
        error = "python3 csv failed on " + csv_path + ": " + out;
        return false;
    }
    rows.clear();
    size_t start = 0;
    while (start < out.size()) {
        const size_t end = out.find('\n', start);
        const std::string line = out.substr(start, end - start);
        // When the last line has no trailing newline, end is npos, so substr takes the rest and
        // start jumps to the end, ending the loop.
        start = end == std::string::npos ? out.size() : end + 1;
        std::vector<std::string> cells;
        size_t from = 0;
        // Each separator ends a cell, so a, separator, separator, b gives a, an empty cell and b,
        // and a line without a separator gives a single cell.
        for (;;) {
            const size_t sep = line.find('\x1f', from);
            cells.push_back(line.substr(from, sep == std::string::npos ? std::string::npos : sep - from));
            if (sep == std::string::npos) break;
            from = sep + 1;
        }
        rows.push_back(cells);
    }
    if (!rows.empty()) rows.erase(rows.begin());  // the header line
    return true;
}

bool csv_text_rows(const std::string& csv, Rows& rows, std::string& error) {
    // The python reader takes a path, so LibreOffice's csv text is written to a file first and
    // read as UTF-8.
    const testing_support::ScratchFolder folder("tabulon-saved-csv");
    const std::string path = (folder / "sheet.csv").string();
    std::ofstream(path, std::ios::binary) << csv;
    return python_csv_rows(path, "utf-8", rows, error);
}

bool mdb_export_rows(const SavedFile& file, Rows& rows, std::string& error) {
    const testing_support::ScratchFolder folder("tabulon-saved-mdb");
    const std::string csv_path = (folder / "table.csv").string();
    std::string out;
    const int status = ext::run_command("mdb-export " + ext::shell_quote(file.path) + " " +
                                            ext::shell_quote(file.table) + " > " + ext::shell_quote(csv_path),
                                        out);
    // The csv is only parsed when mdb-export exited with 0; a failed export sets error to
    // mdb-export's output.
    const bool ok = status == 0 && python_csv_rows(csv_path, "utf-8", rows, error);
    if (status != 0) error = "mdb-export failed: " + out;
    return ok;
}

}  // namespace

bool have_readers(std::string& missing) {
    std::string out;
    missing.clear();
    // Each missing reader adds its name with a leading space; the result is true only when nothing
    // was added.
    if (!ext::have_soffice()) missing += " LibreOffice";
    if (ext::run_command("command -v mdb-export", out) != 0) missing += " mdbtools";
    if (ext::run_command("test -x /usr/bin/python3", out) != 0) missing += " python3";
    return missing.empty();
}

bool read_saved_tables(const std::vector<SavedFile>& files, std::vector<Rows>& out, std::string& error) {
    std::vector<std::string> by_office;
    for (const SavedFile& f : files)
        if (f.kind == "xls" || f.kind == "xlsx" || f.kind == "dbf") by_office.push_back(f.path);
    std::map<std::string, std::vector<ext::CsvSheet>> sheets;
    // There is one conversion for all workbooks and dBASE files, skipped when there are none, and
    // any error it reports fails the whole read.
    if (!by_office.empty()) {
        sheets = ext::soffice_sheets_as_csv(by_office, error);
        if (!error.empty()) return false;
    }
    out.assign(files.size(), Rows());
    for (size_t i = 0; i < files.size(); ++i) {
        const SavedFile& f = files[i];
        bool ok = false;
        if (f.kind == "csv" || f.kind == "txt") {
            ok = python_csv_rows(f.path, "gb18030", out[i], error);
        } else if (f.kind == "mdb") {
            ok = mdb_export_rows(f, out[i], error);
        } else {
            // A dBASE file takes every sheet given for its path, each read replacing out[i]. A
            // workbook takes only the sheet named table.
            for (const ext::CsvSheet& sheet : sheets[f.path])
                if (f.kind == "dbf" || sheet.name == f.table) ok = csv_text_rows(sheet.csv, out[i], error);
            if (!ok && error.empty()) error = "LibreOffice gave no sheet " + f.table + " of " + f.path;
        }
        // The first failing file ends the read, and the entries of out after it stay empty.
        if (!ok) return false;
    }
    return true;
}

}  // namespace tabulon::compare_testing
