#pragma once
// Jet SQL text to a Statement. One statement per call; a trailing ';' is allowed. A syntax
// error names the token and its character position.

#include <string>

#include "engine/ast.h"
#include "formats/status.h"

namespace tabulon::engine {

Status parse_statement(const std::string& sql, Statement& out);

// "Excel 8.0;HDR=NO;DATABASE=/a.xls" as an external database clause.
ExternalDatabase parse_external_database(const std::string& bracket_text);

}  // namespace tabulon::engine
