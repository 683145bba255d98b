#pragma once
// Copying one source table into the work database: a worksheet, an Access table or a dBASE file
// (import_table), or a csv/txt file through the schema.ini section written beside it
// (import_text_table). Each is one "SELECT * INTO" statement with an external-database clause as
// its source; the work database of the kind's engine is created when missing and compacted
// after a successful copy. No connection stays open when a routine returns.

#include <string>

#include "exchange/progress.h"
#include "formats/status.h"
#include "workdb/work_database.h"

namespace tabulon::exchange {

// "xls", "xlsx", "mdb" or "dbf" (what file_extension gives, or "dbf" fixed by the dBASE buttons).
// The engine of the work database a kind imports into: ACE for "xlsx", Jet otherwise.
workdb::EngineKind import_engine(const std::string& kind);

// The statement that copies source into table target:
//   SELECT * INTO 表一 FROM [Excel 8.0;HDR=NO;IMEX=1;DATABASE=/d/a.xls].[Sheet1$]
// sheet is the sheet (without '$') or the Access table; unused for dBASE. Empty for another kind.
std::string import_statement(const std::string& target, const std::string& kind,
                             const std::string& path, const std::string& sheet,
                             bool first_row_is_header);

// Runs import_statement into the work database ("结果表" unless base names another, such as the
// dedupe database "去重复"). Not ok: the engine's reason (the target exists, the sheet is missing,
// the file is damaged ...); the work database keeps what it had.
Status import_table(const std::string& target, const std::string& kind, const std::string& path,
                    const std::string& sheet, bool first_row_is_header, const Progress& progress,
                    std::string_view base = workdb::kWorkBase);

// Drops table from base's work database of engine, so that a source read again replaces its
// earlier copy (the copy refuses a target that exists). A table or database that is not there is
// no failure.
Status drop_imported_table(workdb::EngineKind engine, std::string_view base, const std::string& table);

// The copy itself for a caller that chooses the engine (tabulon-cli puts both sources in the
// target's engine): runs statement in base's database of that engine, created when missing,
// and compacts it after success.
Status import_with_statement(workdb::EngineKind engine, std::string_view base,
                             const std::string& target, const std::string& statement,
                             const Progress& progress);

//   SELECT * INTO 表一 FROM [Text;FMT=Delimited;DATABASE=/d/].[a.csv]
std::string text_import_statement(const std::string& target, const std::string& path);

struct TextImportResult {
    enum class Stop { none, no_file, no_delimiter };
    Stop stopped = Stop::none;  // no_delimiter: a multi-column .txt with an empty delimiter box
    Status schema_ini;          // not ok: schema.ini could not be written (the import went on)
    bool schema_ini_kept = false;  // ... but its section was kept for the run and the import read it
    Status import;              // the copy's outcome (ok when stopped before it)
};

// Writes the schema.ini section for path (column_count and delimiter as the page's boxes hold
// them), then copies the file into the Jet work database as target.
TextImportResult import_text_table(const std::string& target, const std::string& column_count,
                                   const std::string& path, const std::string& delimiter,
                                   const Progress& progress);

}  // namespace tabulon::exchange
