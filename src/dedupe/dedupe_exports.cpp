/*
 * Builds the SELECT ... INTO statements that write the two de-duplication results to a target
 * file, one switch per result table. Each function turns the extension into a file kind through
 * target_kind, then picks a destination clause for that kind. Workbook and Jet database targets
 * take the whole path inside the brackets. Text and dBASE targets take a folder inside the
 * brackets and the file name as the table. The helpers in the anonymous namespace only reshape
 * path parts for those clauses.
 */
#include "dedupe/dedupe_exports.h"

#include "exchange/export_result.h"
#include "exchange/path_parts.h"
#include "exchange/statement_names.h"
#include "formats/file_extension.h"

namespace tabulon::dedupe {
namespace {

using exchange::inside_brackets;

// The target's folder and name as the save step writes them: "]" doubled inside the clause, the
// name bracketed when a bare name would not read back as itself.
std::string folder_with_separator(const std::string& path) {
    // Text targets take the folder in this form, while dBASE targets take the file_folder form
    // below. Both pass through inside_brackets so the bracketed clause stays closed.
    return inside_brackets(exchange::file_directory(path));
}
std::string folder(const std::string& path) { return inside_brackets(exchange::file_folder(path)); }
std::string name(const std::string& path) {
    return exchange::name_after_clause(exchange::file_name(path));
}

// The kind a statement is written for: the save step's.
FileKind target_kind(workdb::EngineKind mode, const std::string& extension) {
    // The extension becomes a FileKind first, and mode then goes to export_kind, so the kind
    // chosen is the one the save step would choose for the same engine.
    return exchange::export_kind(mode, kind_of_extension(extension));
}

}  // namespace

std::string full_export_statement(workdb::EngineKind mode, const std::string& kind,
                                  const std::string& path) {
    // kind is the extension string, not a FileKind. An extension that export_kind maps to
    // FileKind::other falls out of the switch to the empty string, which callers read as nothing
    // to write.
    switch (target_kind(mode, kind)) {
    case FileKind::xlsx:
        return "select distinct * into [Excel 12.0;DATABASE=" + inside_brackets(path) + "].[去完全重复] from 去完全重复";
    case FileKind::xls:
        return "select distinct * into [Excel 8.0;DATABASE=" + inside_brackets(path) + "].[去完全重复] from 去完全重复";
    case FileKind::mdb:
        // The Jet database target names its table without brackets, unlike the workbook sheets
        // above.
        return "select distinct * into [;DATABASE=" + inside_brackets(path) + "].去完全重复 FROM 去完全重复";
    case FileKind::csv:
    case FileKind::txt:
        // DISTINCT is applied while the rows are written, so the copy table 去完全重复 itself keeps its
        // repeats.
        return "select distinct * into [Text;DATABASE=" + folder_with_separator(path) + "]." + name(path) +
               " FROM  去完全重复";
    case FileKind::dbf:
        return "select distinct * into [Dbase III;DATABASE=" + folder(path) + "]." + name(path) +
               " FROM  去完全重复";
    case FileKind::other: break;
    }
    return {};
}

std::string field_export_statement(workdb::EngineKind mode, const std::string& kind,
                                   const std::string& path) {
    switch (target_kind(mode, kind)) {
    case FileKind::xlsx:
        // There is no DISTINCT here, because 去所选重复结果 already holds one record per group, built by
        // the first-record query.
        return "SELECT * INTO   [Excel 12.0;DATABASE=" + inside_brackets(path) + "].[去所选重复结果] FROM 去所选重复结果";
    case FileKind::xls:
        return "SELECT * INTO   [Excel 8.0;DATABASE=" + inside_brackets(path) + "].[去所选重复结果] FROM 去所选重复结果";
    case FileKind::mdb:
        return "SELECT * INTO   [;DATABASE=" + inside_brackets(path) + "].去所选重复结果 FROM 去所选重复结果";
    case FileKind::csv:
    case FileKind::txt:
        return "SELECT * INTO [Text;DATABASE=" + folder_with_separator(path) + "]." + name(path) +
               " FROM  去所选重复结果";
    case FileKind::dbf:
        return "SELECT * INTO [Dbase III;DATABASE=" + folder(path) + "]." + name(path) +
               " FROM  去所选重复结果";
    case FileKind::other: break;
    }
    return {};
}

}  // namespace tabulon::dedupe
