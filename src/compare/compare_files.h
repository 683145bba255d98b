#pragma once
// A whole comparison from two source files to a target file, for tabulon-cli compare: both
// sources imported as 表一 and 表二 into the work database of the target's engine (an .xlsx
// target gives ACE mode, anything else Jet mode, as the save step of the advanced pages
// chooses), then run_comparison. The work database is the current run directory's.

#include <optional>
#include <string>
#include <vector>

#include "compare/comparison.h"
#include "exchange/progress.h"
#include "formats/status.h"

namespace tabulon::compare {

struct SourceFile {
    std::string path;   // .xls .xlsx .mdb .dbf .csv .txt
    std::string sheet;  // a workbook's sheet (its first when empty) or an Access table (needed)
};

struct CompareFilesJob {
    Comparison comparison = Comparison::common_rows;
    SourceFile one, two;
    std::vector<KeyPair> keys;    // 表一's column, 表二's column; rows match on all of them
    TextCleanup cleanup;          // keys matched after this clean-up
    bool header = false;          // the first row names the columns (csv and txt too)
    std::string delimiter = ",";  // a multi-column .txt file's delimiter
    std::optional<std::vector<std::string>> result_columns;  // "表一.F1", ...; default below
    std::string target;
    exchange::ExportOptions export_options;  // a csv or txt target's character set
};

// The result list when none is given: every column of the table the result comes from (of
// both tables for common rows), in field order.
std::vector<std::string> default_result_columns(Comparison comparison, workdb::EngineKind engine);

// Like import_source_file, a text file's first line then giving its column names (the shared
// column-name rules: repeats made unique, empty names F1 ...) instead of a data row.
Status import_source_with_names(workdb::EngineKind engine, const std::string& table,
                                const SourceFile& source, bool header, const std::string& delimiter,
                                const exchange::Progress& progress);

// The number of columns of a delimited text file: its widest line's field count.
Status text_column_count(const std::string& path, const std::string& delimiter, int& count);

// One source copied into the work database of engine as table, the way compare_files copies
// its two (a csv/txt file with as many columns as its widest line). header names the columns
// from a sheet's first row; a text file's first line is kept as a data row, for the caller to
// read (the change report does so).
Status import_source_file(workdb::EngineKind engine, const std::string& table,
                          const SourceFile& source, bool header, const std::string& delimiter,
                          const exchange::Progress& progress);

// Not ok: the reason (a source that cannot be read, a refused statement, a target whose kind
// is not written); nothing is then left at the target. Ok: rows_written, when given, holds the
// records in the target.
Status compare_files(const CompareFilesJob& job, const exchange::Progress& progress,
                     int64_t* rows_written = nullptr);

}  // namespace tabulon::compare
