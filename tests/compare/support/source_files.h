#pragma once
// Source files of the six kinds for the comparison tests, written through the engine's own
// drivers from a scratch database: text columns K and V (a header row in sheets, named fields
// in Access and dBASE tables); csv and txt files are written as bytes without a header, so
// they import as F1, F2.

#include <optional>
#include <string>
#include <vector>

#include "formats/status.h"

namespace tabulon::compare_testing {

using Cells = std::vector<std::optional<std::string>>;  // nullopt: an empty cell (Null)

// kind: "xls", "xlsx", "mdb", "dbf", "csv", "txt" ('|' between fields). sheet names the
// worksheet or Access table. key_type is the Jet type of K ("varchar(20)", "double").
Status write_source(const std::string& kind, const std::string& path, const std::string& sheet,
                    const std::vector<Cells>& rows, const std::string& key_type = "varchar(20)");

std::string file_bytes(const std::string& path);

}  // namespace tabulon::compare_testing
