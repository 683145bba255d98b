/*
 * Imports the two sources of a comparison as tables 表一 and 表二 of the work database, then runs the
 * comparison into the target. The export check on the target runs first, so an unwritable target
 * stops the job before any import. Workbooks and .mdb files are imported with a statement naming
 * their sheet or table. A csv or txt file first gets a schema.ini section giving its column count.
 * The second file's count can be learnt on a background thread while the first file imports. The
 * result columns default to every column of the tables the comparison shows.
 */
#include "compare/compare_files.h"

#include <memory>
#include <utility>

#include "exchange/first_row_names.h"
#include "exchange/import_table.h"
#include "exchange/path_parts.h"
#include "exchange/schema_ini.h"
#include "exchange/source_listing.h"
#include "exchange/table_columns.h"
#include "formats/background_task.h"
#include "formats/file_extension.h"
#include "formats/text/text_reader.h"

namespace tabulon::compare {
namespace {

// A workbook's sheet: the one named, else its first.
Status pick_sheet(const SourceFile& source, std::string& sheet) {
    // A sheet named in the source is kept without listing the workbook.
    sheet = source.sheet;
    if (!sheet.empty()) return Status::ok();
    std::vector<std::string> sheets;
    TABULON_RETURN_IF_ERROR(exchange::list_excel_sheets(source.path, sheets));
    if (sheets.empty()) return Status::not_found(source.path + " holds no sheet");
    sheet = sheets.front();
    return Status::ok();
}

// A text source's column count, learnt on a thread of its own (or at once, when the system
// gives no thread): the second file's pass over its lines runs beside the first file's import.
class ColumnCount {
public:
    // A default ColumnCount has no task, so started is false and import_text counts the columns
    // itself.
    ColumnCount() = default;
    // The Result lives on the heap, and the task holds a raw pointer to it. Moving a ColumnCount
    // moves only the unique_ptr, so the address the thread writes to stays put.
    ColumnCount(const std::string& path, const std::string& delimiter)
        : path_(path), result_(std::make_unique<Result>()),
          task_([path, delimiter, r = result_.get()] {
              r->status = text_column_count(path, delimiter, r->count);
          }) {}
    bool started() const { return task_.ran(); }
    Status get(int& count) {
        // A failure thrown out of the task becomes a status naming the file. result_ is read only
        // after wait, once the thread no longer writes it.
        TABULON_RETURN_IF_ERROR(thrown_status(task_.wait(), "counting the columns of " + path_));
        count = result_->count;
        return result_->status;
    }

private:
    struct Result {   // written by the task's thread until it is joined
        Status status;
        int count = 0;
    };
    std::string path_;
    std::unique_ptr<Result> result_;
    BackgroundTask task_;
};

std::string text_delimiter(FileKind kind, const std::string& delimiter) {
    // A csv file is always split at commas, whatever delimiter was given.
    return kind == FileKind::csv ? "," : delimiter;
}

// A csv/txt file as the custom-text page reads it, with as many columns as its widest line
// (counted here unless counted ahead).
Status import_text(workdb::EngineKind engine, const std::string& table, const std::string& path,
                   FileKind kind, const std::string& delimiter,
                   const exchange::Progress& progress, ColumnCount& counted_ahead) {
    // A txt file has no delimiter of its own, so an empty one is refused before any reading.
    if (kind == FileKind::txt && delimiter.empty())
        return Status::invalid_argument("a delimiter is needed to read " + path);
    int count = 0;
    if (counted_ahead.started())
        TABULON_RETURN_IF_ERROR(counted_ahead.get(count));
    else
        TABULON_RETURN_IF_ERROR(text_column_count(path, text_delimiter(kind, delimiter), count));
    const std::string columns = std::to_string(count);
    // A section kept for the run when the source's folder cannot hold it reads the same.
    const SchemaIniResult schema =
        write_schema_ini(exchange::file_name(path), columns, exchange::file_directory(path), extension_of(kind),
                         delimiter);
    // A section that cannot be read back as written stops the import with the schema step's
    // status.
    if (!schema.read_as_written()) return schema.status;
    return exchange::import_with_statement(engine, workdb::kWorkBase, table,
                                           exchange::text_import_statement(table, path), progress);
}

Status import_source(workdb::EngineKind engine, const std::string& table, const SourceFile& source,
                     bool header, const std::string& delimiter, const exchange::Progress& progress,
                     ColumnCount&& counted_ahead = {}) {
    const FileKind kind = file_kind(source.path);
    if (is_text(kind))
        return import_text(engine, table, source.path, kind, delimiter, progress, counted_ahead);
    std::string sheet = source.sheet;
    // A workbook gets its sheet from pick_sheet, while an .mdb file must come with its table
    // named.
    if (is_workbook(kind)) TABULON_RETURN_IF_ERROR(pick_sheet(source, sheet));
    if (kind == FileKind::mdb && sheet.empty())
        return Status::invalid_argument("name the table of " + source.path + " to compare");
    const std::string statement =
        exchange::import_statement(table, extension_of(kind), source.path, sheet, header);
    // An empty statement means the file kind has no import, so the file is refused as unsupported.
    if (statement.empty()) return Status::unsupported(source.path + " is not a table file tabulon reads");
    return exchange::import_with_statement(engine, workdb::kWorkBase, table, statement, progress);
}

// The header of a text source, read as a data row by its import, made the column names.
Status name_text_columns(workdb::EngineKind engine, const std::string& table, const SourceFile& source,
                         bool header) {
    // Only a text source under --header needs this step. A workbook's header is handled by the
    // import statement.
    if (!header || !is_text(file_kind(source.path))) return Status::ok();
    return exchange::take_first_row_as_names(engine, workdb::kWorkBase, table);
}

// One source of the job, a text file's first line naming its columns under --header.
Status import_named(workdb::EngineKind engine, const std::string& table, const SourceFile& source,
                    const CompareFilesJob& job, const exchange::Progress& progress,
                    ColumnCount&& counted_ahead = {}) {
    TABULON_RETURN_IF_ERROR(
        import_source(engine, table, source, job.header, job.delimiter, progress, std::move(counted_ahead)));
    return name_text_columns(engine, table, source, job.header);
}

void add_columns(const std::string& table, workdb::EngineKind engine, std::vector<std::string>& out) {
    // Each name is qualified by its table, for example "表一.F1".
    for (const std::string& name : exchange::list_columns(engine, table)) out.push_back(table + "." + name);
}

}  // namespace

std::vector<std::string> default_result_columns(Comparison comparison, workdb::EngineKind engine) {
    std::vector<std::string> columns;
    // two_without_one leaves out 表一's columns and one_without_two leaves out 表二's. Every other
    // comparison lists both tables, 表一 first.
    if (comparison != Comparison::two_without_one) add_columns("表一", engine, columns);
    if (comparison != Comparison::one_without_two) add_columns("表二", engine, columns);
    return columns;
}

Status text_column_count(const std::string& path, const std::string& delimiter, int& count) {
    TextLayout layout;
    // With header set to false, the first line is counted as data, so a header line is counted
    // too. A file giving no fields is not_found.
    layout.header = false;
    layout.delimiter = delimiter;
    std::unique_ptr<TableReader> reader;
    TABULON_RETURN_IF_ERROR(open_delimited_text_file(path, layout, reader));
    count = int(reader->fields().size());
    if (count == 0) return Status::not_found(path + " holds no data");
    return Status::ok();
}

Status import_source_file(workdb::EngineKind engine, const std::string& table,
                          const SourceFile& source, bool header, const std::string& delimiter,
                          const exchange::Progress& progress) {
    return import_source(engine, table, source, header, delimiter, progress);
}

Status import_source_with_names(workdb::EngineKind engine, const std::string& table,
                                const SourceFile& source, bool header, const std::string& delimiter,
                                const exchange::Progress& progress) {
    TABULON_RETURN_IF_ERROR(import_source(engine, table, source, header, delimiter, progress));
    return name_text_columns(engine, table, source, header);
}

Status compare_files(const CompareFilesJob& job, const exchange::Progress& progress, int64_t* rows_written) {
    // The engine follows the target's kind, and the target is refused before either source is
    // read.
    const workdb::EngineKind engine = workdb::engine_for_file(job.target);
    if (!exchange::export_handles(engine, job.target))
        return Status::unsupported("tabulon does not write " + exchange::file_name(job.target) +
                                   " (use .xlsx, .xls, .csv, .txt, .mdb or .dbf)");
    // Errors still come in order: the first file's before the second's.
    const FileKind two_kind = file_kind(job.two.path);
    ColumnCount two_columns;
    // The count starts ahead only when it can succeed on its inputs. A txt file with no delimiter
    // stays unstarted, so import_text refuses it in order, after the first file.
    if (is_text(two_kind) && !(two_kind == FileKind::txt && job.delimiter.empty()))
        two_columns = ColumnCount(job.two.path, text_delimiter(two_kind, job.delimiter));
    TABULON_RETURN_IF_ERROR(import_named(engine, "表一", job.one, job, progress));
    TABULON_RETURN_IF_ERROR(import_named(engine, "表二", job.two, job, progress, std::move(two_columns)));
    const std::vector<std::string> columns =
        job.result_columns ? *job.result_columns : default_result_columns(job.comparison, engine);
    if (columns.empty()) return Status::invalid_argument("the result list is empty");
    if (auto refused = result_column_guard(job.comparison, columns))
        return Status::invalid_argument(*refused);
    const ComparisonResult result = run_comparison(engine, job.comparison, columns, job.keys, job.cleanup,
                                                   job.target, progress, job.export_options);
    // The exported row count is passed back even when the comparison's status is not ok.
    if (rows_written) *rows_written = result.exported.rows;
    return result.status;
}

}  // namespace tabulon::compare
