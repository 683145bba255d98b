#pragma once
// Rows handed from one thread to another in bounded batches, so that reading a table and using
// its rows run side by side on two cores:
//
// - read_ahead: a TableReader that reads its source on a thread of its own, a few batches ahead
//   of the caller (parsing a text file beside the inserts of an import). The source must not
//   need the caller's thread.
// - write_behind: the caller's thread reads the rows while a second thread runs the writer over
//   them (a query's rows, read where its connection lives, formatted and written as a file
//   beside it). The writer must not need the caller's thread.
//
// Rows, their order and the source's errors come out as the source gives them: an error
// arrives after the rows before it, and ends the rows. The batches are bounded in rows and in
// text bytes, so memory does not grow with the table. A side that stops early (its insert or
// its write failed) stops the other after the batch it is on.

#include <functional>
#include <memory>

#include "formats/table.h"

namespace tabulon {

std::unique_ptr<TableReader> read_ahead(std::unique_ptr<TableReader> source);

// Runs write(rows as they arrive) on a second thread while this thread reads source; returns
// what write returned.
Status write_behind(TableReader& source, const std::function<Status(TableReader&)>& write);

}  // namespace tabulon
