#pragma once
// A TableReader that reads its source's rows on a thread of its own, a few batches ahead of the
// caller: parsing a file then runs beside whatever the caller does with each row (inserting it
// into the work database). Rows, their order and the source's errors come out as the source
// gives them: an error arrives after the rows before it, and ends the rows.
//
// The batches are bounded in rows and in text bytes, so memory does not grow with the file.
// Destroying the reader early (the caller failed) stops the thread after the batch it is on.
// The source must not need the caller's thread (it is read on the other one only).

#include <memory>

#include "formats/table.h"

namespace tabulon {

std::unique_ptr<TableReader> read_ahead(std::unique_ptr<TableReader> source);

}  // namespace tabulon
