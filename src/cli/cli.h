#pragma once
// tabulon-cli: the engine's shell, for people and for other parts' end-to-end tests.
//   sql DB STATEMENT...   one line per statement: "ok" or "error: REASON"
//   fields DB TABLE       NAME<TAB>ADO_TYPE<TAB>SIZE per field
//   dump DB TABLE         the table as CSV
//   tables FILE           the sheets or tables of an Excel or Access file
//   blank xlsx|mdb PATH   writes a blank workbook or Jet database
//   compare ...           two files compared on a key column each, the result saved to a file
// DB is a work database path (created empty when missing) or a connection string.

#include <iosfwd>
#include <string>
#include <vector>

namespace tabulon::cli {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tabulon::cli
