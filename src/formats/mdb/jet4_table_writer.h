#pragma once
// Streams one user table into a new Jet 4 database file laid out by the write-once plan of the
// docs/formats/jet4.md §4: pages 0..15 the catalog, then the table's TDEF, its usage-map pages, and
// its data and LVAL pages in the order rows arrive; bitmap pages of reference usage maps last. The
// catalog pages are written when every row is in.

#include <string>

#include "formats/byte_source.h"
#include "formats/status.h"
#include "formats/table.h"

namespace tabulon::mdb {

// The largest page count: a Jet 4 file stays below 2 GB.
inline constexpr uint32_t kMaxPages = (1u << 31) / 4096 - 1;

// Writes the database with creation date `created` and table `table` into out, an open file
// written beside its target (committed by the caller). label names the target in messages.
Status write_database_with_table(AtomicFile& out, const std::string& label, double created,
                                 const std::string& table, double now, TableReader& rows);

}  // namespace tabulon::mdb
