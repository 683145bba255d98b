#pragma once
// The operations of the advanced pages on their loaded tables: column type changes, and the
// query, update and delete that end in an export of one table.
//
// Each operation runs on the advanced pages' work database (loading.h) and exports in the mode
// of the chosen file (xlsx: a 2007 workbook; otherwise by the extension). It stops, with
// nothing exported, when no table is loaded, when the file's kind is not one the save step
// writes (checked before anything is changed), or when the engine refuses its statement, so an
// older result is never passed off as the new one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "advanced/conditions.h"
#include "advanced/statements.h"
#include "engine/connection.h"
#include "exchange/export_result.h"
#include "exchange/progress.h"
#include "formats/status.h"

namespace tabulon::advanced {

struct ColumnType {
    std::string column;   // name cell of the structure grid
    std::string caption;  // type cell: a caption of the drop-down or any typed text
};

// One ALTER COLUMN per column, each on its own; a refused one (letters in a column turned into
// "长整型数字") leaves that column as it was and the others go on. The statuses in column order;
// a single not-ok status when the database cannot be opened.
std::vector<Status> change_column_types(const std::string& table,
                                        const std::vector<ColumnType>& columns,
                                        const exchange::Progress& progress);

// Adds the row-number column and its index to every listed table. On a later run they exist
// already: that refusal is expected and passed over; any other failure stops and is returned.
Status prepare_row_numbers(engine::Connection& connection, const std::vector<std::string>& names);

struct OperationResult {
    enum class Outcome { saved, no_tables, not_handled, refused };
    Outcome outcome = Outcome::saved;
    Status status;          // refused: the reason
    std::string statement;  // the query, update or delete statement as built
    std::string advice;     // refused: what to change in the condition grid, when the rows show it
    int64_t rows_written = 0;  // saved: the records in the file
};

struct Conditions {
    std::vector<ConditionRow> rows;
    bool skip = false;  // "跳过此步，我不需要设置条件"
};

struct QueryRequest {
    std::vector<std::string> result_columns;   // "1_1.F1" items of 设置结果表列
    std::vector<std::string> temporary_names;  // the page's temporary-name list
    Conditions conditions;
    std::string target;                        // the chosen export file
    exchange::ExportOptions export_options;    // how it is written
};
// Builds 高级查询 (an older one dropped first) and exports it.
OperationResult advanced_query(const QueryRequest& request, const exchange::Progress& progress);

struct UpdateRequest {
    std::vector<AssignmentRow> assignments;    // the update-values grid; row 1 names the table
    std::vector<std::string> temporary_names;
    Conditions conditions;
    std::string target;
    exchange::ExportOptions export_options;
};
// Runs the update on all loaded tables, then exports the table of row 1, column 0.
OperationResult advanced_update(const UpdateRequest& request, const exchange::Progress& progress);

struct DeleteRequest {
    std::string table;                         // the delete-table grid's cell
    std::vector<std::string> temporary_names;
    Conditions conditions;
    std::string target;
    exchange::ExportOptions export_options;
};
// Deletes the rows of table that meet the conditions with some row of every loaded table, then
// exports what is left.
OperationResult advanced_delete(const DeleteRequest& request, const exchange::Progress& progress);

// What an operation would be refused for that needs no target, found before the user is asked
// for one: no table loaded, no result table named, or the engine's refusal of the names and
// conditions tried on the loaded tables (the statement is read, never run; advice says what to
// change in the condition grid when the rows show it, condition_advice.h). Nothing is changed.
// nullopt: nothing stands in the way.
std::optional<OperationResult> refusal_before_target(const QueryRequest& request);
std::optional<OperationResult> refusal_before_target(const UpdateRequest& request);
std::optional<OperationResult> refusal_before_target(const DeleteRequest& request);

}  // namespace tabulon::advanced
