#pragma once
// Helpers of the Excel reading tests: fixture paths, packages built in memory, tables read whole.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "formats/sheet/cell.h"
#include "formats/table.h"

namespace tabulon::testing {

// tests/fixtures/excel/<name> in the source tree.
std::string excel_fixture(const std::string& name);

// Where fixtures made once per build are kept: the build directory (TABULON_BUILD_DIR), or a
// folder in the temporary directory without it, so a test run by hand never writes into the
// source tree.
std::filesystem::path work_directory();

// A zip archive holding these parts (name, content), deflated, in this order.
std::string make_zip(const std::vector<std::pair<std::string, std::string>>& parts);

// The parts of a minimal package with the given sheets: (sheet name, sheetData XML); sheet i
// lives in xl/worksheets/sheet<i+1>.xml. Extra parts are appended or replace defaults by name.
std::vector<std::pair<std::string, std::string>> package_parts(
    const std::vector<std::pair<std::string, std::string>>& sheets,
    const std::vector<std::pair<std::string, std::string>>& extra = {});

struct TableDump {
    std::vector<Field> fields;
    std::vector<Row> rows;
};
Status read_all(TableReader& table, TableDump& out);

// Field names joined by "|"; field types as Jet names joined by "|".
std::string names_of(const TableDump& dump);
std::string types_of(const TableDump& dump);
// A row as text: Null as "-", text as is, numbers in shortest form, joined by "|".
std::string row_text(const Row& row);
// The same with Date/Time fields as "yyyy-mm-dd[ hh:mm:ss]".
std::string row_text(const Row& row, const std::vector<Field>& fields);
// Every row of the dump that way.
std::vector<std::string> rows_text(const TableDump& dump);

// Reads a sheet of a workbook file (xls or xlsx, by content) as a table.
Status read_workbook_sheet(const std::string& path, const std::string& sheet, bool header,
                           TableDump& out);

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);

}  // namespace tabulon::testing
