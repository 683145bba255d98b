/*
 * Runs engine statements where one kind of failure counts as success. drop_table_if_exists uses
 * this so that a missing table counts as dropped.
 */
#include "exchange/expected_failures.h"

#include "engine/bracketed_name.h"

namespace tabulon::exchange {

Status execute_expecting(engine::Connection& connection, const std::string& statement,
                         Status::Code expected) {
    Status status = connection.execute(statement);
    // Only the given code becomes ok; any other failure is returned with its own message.
    return status.code() == expected ? Status::ok() : status;
}

Status drop_table_if_exists(engine::Connection& connection, std::string_view table) {
    return execute_expecting(connection, "drop table " + engine::bracketed(table),
                             Status::Code::not_found);
}

}  // namespace tabulon::exchange
