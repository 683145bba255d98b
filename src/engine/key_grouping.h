#pragma once
// SELECT Min(a), Max(b), Count(*), Count(c) ... INTO t FROM table [WHERE ...] GROUP BY k, with k
// a text column the translator groups by its jet_key and a, b integer columns: the shape of the
// query that keeps the first record of each key. SQLite would sort a record per row in its
// sorter; here each row's folded key (jet_key's bytes) is read once into memory and the keys are
// sorted as fixed-size entries that carry their first sixteen bytes. The groups, their values and their
// order (the Null key first, then the keys' byte order) are those of the SQLite statement the
// translator writes, in about half the time.

#include <cstddef>

#include "engine/execute.h"
#include "engine/translate.h"

namespace tabulon::engine {

// Memory the rows' keys and values may take; a larger table is grouped by SQLite.
inline constexpr size_t kKeyGroupingBytes = size_t(256) << 20;

// Fills the existing table `into` (made with q's fields) with the groups of s when s has the
// shape above and its values are what the columns' types promise; `done` says whether it did.
// Nothing is written when it does not: the caller then runs q itself.
Status group_by_key_in_memory(ExecContext& ctx, const Select& s, const SelectSql& q,
                              const std::string& into, bool& done,
                              size_t most_bytes = kKeyGroupingBytes);

}  // namespace tabulon::engine
