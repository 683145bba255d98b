/*
 * Builds and runs SELECT * INTO statements that copy an Excel sheet, Access table, dBASE file or
 * delimited text file into a work database table. import_table picks the engine from the file kind
 * and the statement from source_clause. import_text_table first writes a schema.ini section for
 * the file, then imports with Jet into the default work base. import_with_statement opens a
 * WorkSession, runs the one statement, and compacts only when it succeeds.
 */
#include "exchange/import_table.h"

#include <filesystem>

#include "engine/connection.h"
#include "exchange/expected_failures.h"
#include "exchange/path_parts.h"
#include "exchange/schema_ini.h"
#include "exchange/statement_names.h"
#include "exchange/work_session.h"
#include "formats/file_extension.h"

namespace tabulon::exchange {
namespace {

std::string sheet_clause(const std::string& driver, const std::string& path, const std::string& sheet,
                         bool first_row_is_header) {
    // Without a header row the driver gets HDR=NO;IMEX=1; with one, no options are added.
    const std::string options = first_row_is_header ? "" : "HDR=NO;IMEX=1;";
    // The sheet name gets a trailing $ inside its brackets.
    return " FROM [" + driver + ";" + options + "DATABASE=" + inside_brackets(path) + "].[" +
           inside_brackets(sheet) + "$] ";
}

// The source clause appended after "SELECT * INTO T"; empty for a kind not imported this way.
std::string source_clause(const std::string& kind, const std::string& path, const std::string& sheet,
                          bool first_row_is_header) {
    switch (kind_of_extension(kind)) {
    case FileKind::xls: return sheet_clause("Excel 8.0", path, sheet, first_row_is_header);
    case FileKind::xlsx: return sheet_clause("Excel 12.0", path, sheet, first_row_is_header);
    // Access sources read the table named by sheet. dBASE sources name the file's folder as
    // DATABASE and the file name as the table.
    case FileKind::mdb: return " FROM [;DATABASE=" + inside_brackets(path) + "]." + name_after_clause(sheet);
    case FileKind::dbf:
        return " FROM [dBASE III;DATABASE=" + inside_brackets(file_folder(path)) + "]." +
               name_after_clause(file_name(path));
    default: return "";
    }
}

}  // namespace

Status drop_imported_table(workdb::EngineKind engine, std::string_view base, const std::string& table) {
    std::error_code ec;
    // If the work database file is missing there is no table to drop, and no connection is opened.
    if (!std::filesystem::exists(workdb::database_path(engine, base), ec)) return Status::ok();
    engine::Connection connection;
    TABULON_RETURN_IF_ERROR(connection.open(workdb::work_connection_string(engine, base)));
    const Status dropped = drop_table_if_exists(connection, table);
    connection.close();
    return dropped;
}

Status import_with_statement(workdb::EngineKind engine, std::string_view base,
                             const std::string& target, const std::string& statement,
                             const Progress& progress) {
    WorkSession session(engine, base);
    TABULON_RETURN_IF_ERROR(session.open(true));
    session.report("读入" + target, progress);
    Status st = session.connection().execute(statement);
    // On failure the connection is closed without compacting, and the statement's status is
    // returned.
    if (!st.is_ok()) {
        session.connection().close();
        return st;
    }
    session.close_and_compact();
    return Status::ok();
}

workdb::EngineKind import_engine(const std::string& kind) {
    // Only xlsx uses the ACE engine; every other kind goes through Jet.
    return kind_of_extension(kind) == FileKind::xlsx ? workdb::EngineKind::ace : workdb::EngineKind::jet;
}

std::string import_statement(const std::string& target, const std::string& kind,
                             const std::string& path, const std::string& sheet,
                             bool first_row_is_header) {
    const std::string clause = source_clause(kind, path, sheet, first_row_is_header);
    // An empty clause gives an empty statement, which import_table reports as unsupported.
    return clause.empty() ? "" : "SELECT * INTO " + target + clause;
}

Status import_table(const std::string& target, const std::string& kind, const std::string& path,
                    const std::string& sheet, bool first_row_is_header, const Progress& progress,
                    std::string_view base) {
    const std::string statement = import_statement(target, kind, path, sheet, first_row_is_header);
    if (statement.empty())
        return Status::unsupported("\"" + kind + "\" files are not imported as tables");
    return import_with_statement(import_engine(kind), base, target, statement, progress);
}

std::string text_import_statement(const std::string& target, const std::string& path) {
    return "SELECT * INTO " + target + " FROM [Text;FMT=Delimited;DATABASE=" +
           inside_brackets(file_directory(path)) + "].[" + inside_brackets(file_name(path)) + "]";
}

TextImportResult import_text_table(const std::string& target, const std::string& column_count,
                                   const std::string& path, const std::string& delimiter,
                                   const Progress& progress) {
    TextImportResult result;
    if (path.empty()) {
        result.stopped = TextImportResult::Stop::no_file;
        return result;
    }
    const std::string extension = file_extension(path);
    // A txt file with no delimiter is refused unless column_count is "1". A csv file passes with
    // an empty delimiter.
    if (delimiter.empty() && file_kind(path) == FileKind::txt && column_count != "1") {
        result.stopped = TextImportResult::Stop::no_delimiter;
        return result;
    }
    // The schema.ini outcome is recorded in the result but does not stop the import, which runs
    // whatever status it got.
    const SchemaIniResult schema =
        write_schema_ini(file_name(path), column_count, file_directory(path), extension, delimiter);
    result.schema_ini = schema.status;
    result.schema_ini_kept = schema.kept_for_run;
    // Text files are always imported with Jet into kWorkBase, whatever engine another import would
    // choose.
    result.import = import_with_statement(workdb::EngineKind::jet, workdb::kWorkBase, target,
                               text_import_statement(target, path), progress);
    return result;
}

}  // namespace tabulon::exchange
