/*
 * Sends one file to the importer that suits its kind and gathers the outcome in a LoadResult. An
 * xlsx file goes through import_into_page_database, while xls, mdb and dbf go through
 * exchange::import_table. Text kinds go through the text importer, and their header row is applied
 * afterwards. Any other kind stops as not_a_source with nothing imported. The field and column
 * readers look names up on the same Jet engine the loads write to.
 */
#include "advanced/loading.h"

#include "exchange/first_row_names.h"
#include "exchange/import_table.h"
#include "exchange/table_columns.h"
#include "formats/file_extension.h"

namespace tabulon::advanced {
namespace {

// The importer puts a 2007 workbook into the ACE database; the advanced pages want it beside
// their other tables, so its import statement runs on their database here.
Status import_into_page_database(const LoadRequest& request, const exchange::Progress& progress) {
    return exchange::import_with_statement(
        kAdvancedEngine, workdb::kWorkBase, request.table,
        exchange::import_statement(request.table, "xlsx", request.path, request.sheet,
                                   request.first_row_is_header),
        progress);
}

LoadResult from_text_import(const exchange::TextImportResult& text) {
    LoadResult result;
    result.schema_ini = text.schema_ini;
    result.import = text.import;
    // Only these two stop reasons are carried over; any other stop of the text importer leaves
    // none. Both statuses are copied whatever happened.
    if (text.stopped == exchange::TextImportResult::Stop::no_delimiter)
        result.stopped = LoadResult::Stop::no_delimiter;
    else if (text.stopped == exchange::TextImportResult::Stop::no_file)
        result.stopped = LoadResult::Stop::not_a_source;
    return result;
}

}  // namespace

LoadResult load_table(const LoadRequest& request, const exchange::Progress& progress) {
    const FileKind kind = file_kind(request.path);
    LoadResult result;
    if (kind == FileKind::xlsx) {
        result.import = import_into_page_database(request, progress);
    } else if (kind == FileKind::xls || kind == FileKind::mdb || kind == FileKind::dbf) {
        result.import = exchange::import_table(request.table, extension_of(kind), request.path,
                                               request.sheet, request.first_row_is_header, progress);
    } else if (is_text(kind)) {
        result = from_text_import(exchange::import_text_table(
            request.table, request.column_count, request.path, request.delimiter, progress));
        // Names come from the first row only after the text copy succeeded; a ticked header box on
        // a stopped or failed load has no effect.
        if (result.stopped == LoadResult::Stop::none && result.import.is_ok() && request.first_row_is_header)
            result.import = exchange::take_first_row_as_names(kAdvancedEngine, workdb::kWorkBase, request.table);
    } else {
        // Nothing is touched for an unknown kind, and import keeps its default status, as the
        // header promises for a stop before the copy.
        result.stopped = LoadResult::Stop::not_a_source;
    }
    return result;
}

Status loaded_table_fields(const std::string& table, std::vector<Field>& out) {
    return exchange::table_fields(kAdvancedEngine, table, out);
}

std::vector<std::string> loaded_table_columns(const std::string& table) {
    return exchange::list_columns(kAdvancedEngine, table);
}

}  // namespace tabulon::advanced
