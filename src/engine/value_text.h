#pragma once
// Values as text for the engine's shell and its tests: CSV (RFC 4180) in UTF-8, Null as an
// empty field, numbers in their shortest exact form, dates yyyy-mm-dd [hh:mm:ss], Yes/No as
// True/False.

#include <string>
#include <vector>

#include "formats/table.h"

namespace tabulon::engine {

std::string value_text(const Value& v, const Field& f);
std::string csv_quote(const std::string& field);
// One CSV line (without line end) of a row.
std::string csv_line(const Row& row, const std::vector<Field>& fields);
std::string csv_header(const std::vector<Field>& fields);

}  // namespace tabulon::engine
