/*
 * Builds each advanced operation as an Operation value and runs it through one shared sequence.
 * The sequence checks the request, opens the Jet work base, adds row numbers, drops an old result
 * when asked, runs the statement and exports. query_operation, update_operation and
 * delete_operation fill that frame from their requests. refusal_before_target reuses the same
 * frames to try the names and conditions as a plan only, before any target is chosen. The public
 * functions differ only in which builder they call.
 */
#include "advanced/operations.h"

#include "advanced/condition_advice.h"
#include "advanced/loading.h"
#include "advanced/table_names.h"
#include "advanced/type_names.h"
#include "exchange/expected_failures.h"
#include "exchange/export_result.h"
#include "workdb/work_database.h"

namespace tabulon::advanced {
namespace {

using Outcome = OperationResult::Outcome;

Status open_page_database(engine::Connection& connection) {
    return connection.open(workdb::work_connection_string(kAdvancedEngine, workdb::kWorkBase));
}

void report(const exchange::Progress& progress, std::string_view step) {
    if (progress) progress(step, -1);
}

// Starts from a default OperationResult, so for every early stop the statement stays empty and
// rows_written stays zero.
OperationResult stopped(Outcome outcome, Status status = Status::ok()) {
    OperationResult result;
    result.outcome = outcome;
    result.status = std::move(status);
    return result;
}

// The frame the three operations share: check, add row numbers, run the statement, export.
struct Operation {
    std::vector<std::string> names;  // the loaded tables, each once
    std::string statement;
    std::string result_table;
    // Passed unchanged to export_result: query builds C, update and delete build D.
    exchange::StatementSet set;
    bool replaces_result = false;  // drop an older result_table before the statement
    const char* no_result_table = "";  // the reason given when result_table is empty
};

OperationResult run(const Operation& op, const std::string& target,
                    const exchange::ExportOptions& options, const exchange::Progress& progress) {
    // The cheap checks all come before any connection is opened, so a missing table list, an empty
    // result name or a target kind the export cannot write leaves the database unchanged.
    if (op.names.empty()) return stopped(Outcome::no_tables);
    if (op.result_table.empty())
        return stopped(Outcome::refused, Status::invalid_argument(op.no_result_table));
    // The export mode follows the target's extension, not the engine of the page database.
    const workdb::EngineKind mode = workdb::engine_for_file(target);
    if (!exchange::export_handles(mode, target)) return stopped(Outcome::not_handled);

    engine::Connection connection;
    if (Status opened = open_page_database(connection); !opened)
        return stopped(Outcome::refused, opened);
    // Row numbers must exist before the statement, because the query's positional_join pairs
    // tables on that column.
    report(progress, "建立行号");
    if (Status numbered = prepare_row_numbers(connection, op.names); !numbered)
        return stopped(Outcome::refused, numbered);
    // A result table of an earlier run goes first, so the new statement can create it.
    if (op.replaces_result) {
        if (Status dropped = exchange::drop_table_if_exists(connection, op.result_table); !dropped)
            return stopped(Outcome::refused, dropped);
    }
    report(progress, "处理数据");
    OperationResult result;
    // The statement is kept from here on, so a refused one can still be shown as it was built.
    result.statement = op.statement;
    if (Status ran = connection.execute(op.statement); !ran) {
        result.outcome = Outcome::refused;
        result.status = ran;
        return result;
    }
    const exchange::ExportResult exported =
        exchange::export_result(connection, mode, op.result_table, target, op.set, progress, options);
    // not_handled takes precedence over a failed status, and a handled, ok export leaves outcome
    // as saved. The status and row count are copied in every case.
    if (!exported.handled) result.outcome = Outcome::not_handled;
    else if (!exported.status) result.outcome = Outcome::refused;
    result.status = exported.status;
    result.rows_written = exported.rows;
    return result;
}

}  // namespace

// Each column's statement runs on its own, so outcomes holds one entry per column in order; an
// empty column list opens the database and returns no statuses.
std::vector<Status> change_column_types(const std::string& table,
                                        const std::vector<ColumnType>& columns,
                                        const exchange::Progress& progress) {
    engine::Connection connection;
    if (Status opened = open_page_database(connection); !opened) return {opened};
    report(progress, "修改数据结构");
    std::vector<Status> outcomes;
    for (const ColumnType& column : columns) {
        outcomes.push_back(connection.execute(
            column_type_statement(table, column.column, type_ddl_word(column.caption))));
    }
    return outcomes;
}

// Every table gets its column before any index is made. Index numbers count from 1 in list order:
// {"1_1", "2_1"} adds the column to both tables, then idx1 on 1_1 and idx2 on 2_1.
Status prepare_row_numbers(engine::Connection& connection, const std::vector<std::string>& names) {
    using Code = Status::Code;
    for (const std::string& name : names)
        TABULON_RETURN_IF_ERROR(
            exchange::execute_expecting(connection, add_row_number_statement(name), Code::already_exists));
    for (size_t i = 0; i < names.size(); ++i)
        TABULON_RETURN_IF_ERROR(exchange::execute_expecting(
            connection, row_number_index_statement(int(i) + 1, names[i]), Code::already_exists));
    return Status::ok();
}

namespace {

Operation query_operation(const QueryRequest& request) {
    Operation op;
    // The same de-duplicated name list feeds both the join and the row numbers that run adds.
    op.names = unique_table_names(request.temporary_names);
    op.statement = query_statement(select_list(request.result_columns), positional_join(op.names),
                                   condition_text(request.conditions.rows), request.conditions.skip);
    op.result_table = kQueryTable;
    op.set = exchange::StatementSet::C;
    op.replaces_result = true;
    return op;
}

Operation update_operation(const UpdateRequest& request) {
    Operation op;
    op.names = unique_table_names(request.temporary_names);
    op.statement = update_statement(op.names, assignment_text(request.assignments),
                                    condition_text(request.conditions.rows), request.conditions.skip);
    // The update's result is the table named in row 1, column 0. With no rows it stays empty, and
    // run stops with no_result_table as the reason.
    op.result_table = request.assignments.empty() ? std::string() : request.assignments.front()[0];
    op.set = exchange::StatementSet::D;
    op.no_result_table = "the “需更新的表” cell is empty";
    return op;
}

Operation delete_operation(const DeleteRequest& request) {
    Operation op;
    op.names = unique_table_names(request.temporary_names);
    op.statement = delete_statement(request.table, op.names, condition_text(request.conditions.rows),
                                    request.conditions.skip);
    // Deletion exports the very table it deleted from, so what remains is what is saved.
    op.result_table = request.table;
    op.set = exchange::StatementSet::D;
    op.no_result_table = "the “需删除的表” cell is empty";
    return op;
}

// select: what the trial reads (the query's result columns; "*" for the others, whose values
// the engine checks only when they run).
std::optional<OperationResult> refusal_before_target(const Operation& op, const std::string& select,
                                                     const Conditions& conditions) {
    // The same first two checks as run, but there is no target check and no row numbers: the trial
    // joins names with commas and needs no row-number column.
    if (op.names.empty()) return stopped(Outcome::no_tables);
    if (op.result_table.empty())
        return stopped(Outcome::refused, Status::invalid_argument(op.no_result_table));
    engine::Connection connection;
    if (Status opened = open_page_database(connection); !opened)
        return stopped(Outcome::refused, opened);
    // A query plan reads and checks the statement without running it.
    std::vector<std::string> plan;
    // The plan lines are read only to learn whether the engine accepts the statement; they are
    // then dropped.
    const Status read = connection.query_plan(
        trial_statement(select, op.names, condition_text(conditions.rows), conditions.skip), plan);
    if (read) return std::nullopt;
    OperationResult result = stopped(Outcome::refused, read);
    // advice stays empty when the rows show nothing to change, and the engine's reason alone is
    // returned.
    result.advice = condition_advice(conditions.rows, conditions.skip, read);
    return result;
}

}  // namespace

OperationResult advanced_query(const QueryRequest& request, const exchange::Progress& progress) {
    return run(query_operation(request), request.target, request.export_options, progress);
}

OperationResult advanced_update(const UpdateRequest& request, const exchange::Progress& progress) {
    return run(update_operation(request), request.target, request.export_options, progress);
}

OperationResult advanced_delete(const DeleteRequest& request, const exchange::Progress& progress) {
    return run(delete_operation(request), request.target, request.export_options, progress);
}

std::optional<OperationResult> refusal_before_target(const QueryRequest& request) {
    return refusal_before_target(query_operation(request), select_list(request.result_columns),
                                 request.conditions);
}

std::optional<OperationResult> refusal_before_target(const UpdateRequest& request) {
    return refusal_before_target(update_operation(request), "*", request.conditions);
}

std::optional<OperationResult> refusal_before_target(const DeleteRequest& request) {
    return refusal_before_target(delete_operation(request), "*", request.conditions);
}

}  // namespace tabulon::advanced
