#pragma once
// The key a record is matched by: its key columns' texts, cleaned as the options say and folded
// as the engine's text order folds letter case, so records pair exactly when the comparison
// pages would join them.

#include <string>
#include <vector>

#include "diff/diff_options.h"
#include "formats/table.h"

namespace tabulon::diff {

// The key of row into out (replacing it). Each part is length-prefixed, so ("ab", "c") and
// ("a", "bc") differ.
void record_key(const Row& row, const std::vector<Field>& fields, const std::vector<size_t>& keys,
                const DiffOptions& options, std::string& out);

// A value as the text a cell shows: empty for Null.
std::string cell_text(const Value& value, const Field& field);

}  // namespace tabulon::diff
