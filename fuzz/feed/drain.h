#pragma once
// Reading a table or a sheet to its end, as an import does.

#include <memory>

#include "formats/sheet/cell.h"
#include "formats/table.h"

namespace tabulon::fuzz {

// Every row; a refusal ends the read as it ends an import.
void drain(TableReader& reader);

// The sheet as the engine's Excel sources see it (typed columns, both passes), to its end.
void drain_sheet(std::unique_ptr<sheet::CellSource> cells);

}  // namespace tabulon::fuzz
