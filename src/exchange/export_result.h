#pragma once
// The save step: a result table of the work database written to the file the user chose, with
// one "SELECT * INTO" statement whose target is an external-database clause. The statement
// sets A-D differ only in blanks and in the spelling of the dBASE kind; which set an operation
// uses is fixed by that operation.
//
// A file the user agreed to overwrite is replaced, never appended to, and only once the new file
// is complete: the export is written beside the target and then renamed over it, so a refused
// or failed export leaves the old file (or no file) exactly as it was.

#include <functional>
#include <string>

#include "engine/connection.h"
#include "exchange/progress.h"
#include "formats/encoding.h"
#include "formats/file_extension.h"
#include "formats/status.h"
#include "workdb/work_database.h"

namespace tabulon::exchange {

enum class StatementSet { A, B, C, D };

// The kind of file the save step writes: the one the target's extension names (xls, xlsx, csv,
// txt, mdb, dbf), whichever engine the work database runs on. An extension naming none of them
// gives an Excel 2007 workbook in ACE mode (a name typed in the workbook dialog keeps what the
// user typed) and other, nothing written, in Jet mode.
FileKind export_kind(workdb::EngineKind mode, FileKind named);

bool export_handles(workdb::EngineKind mode, const std::string& target);

// The statement the save step runs for result_table into target; empty when not handled.
std::string export_statement(workdb::EngineKind mode, const std::string& result_table,
                             const std::string& target, StatementSet set);

// How a csv or txt target is written (other kinds ignore it).
struct ExportOptions {
    TextEncoding text_encoding = TextEncoding::gb18030;
};

struct ExportResult {
    bool handled = false;  // false: the target's extension is none of the save step's; nothing done
    Status status;         // the export's outcome; not ok: nothing written at target
    int64_t rows = 0;      // the records written, as the export counted them
};

// Runs on the caller's open connection (its engine is mode).
ExportResult export_result(engine::Connection& connection, workdb::EngineKind mode,
                           const std::string& result_table, const std::string& target,
                           StatementSet set, const Progress& progress,
                           const ExportOptions& options = {});

// The same mechanics (blank file first where the kind needs one, written beside and renamed)
// for an operation that builds its own statement from the path it must write to, as the
// de-duplication exports do: statement_for(path) gives the statement for that path, or empty
// when the kind is not handled.
ExportResult export_with_statement(engine::Connection& connection, workdb::EngineKind mode,
                                   const std::string& target,
                                   const std::function<std::string(const std::string& path)>&
                                       statement_for,
                                   const Progress& progress, const ExportOptions& options = {});

}  // namespace tabulon::exchange
