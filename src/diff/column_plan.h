#pragma once
// Which columns of the two versions identify a record and which are compared. Columns match by
// name without regard to letter case, as Jet names do.

#include <optional>
#include <string>
#include <vector>

#include "formats/status.h"
#include "formats/table.h"

namespace tabulon::diff {

struct ComparedColumn {
    std::string name;  // as the old version spells it
    size_t old_index = 0;
    size_t new_index = 0;
};

struct ColumnPlan {
    std::vector<std::string> key_names;          // as the old version spells them
    std::vector<size_t> old_keys, new_keys;      // field positions, in key order
    std::vector<ComparedColumn> compared;        // in the old version's order; keys left out
    std::vector<std::string> added_columns;      // only in the new version
    std::vector<std::string> dropped_columns;    // only in the old version
};

// keys: one or more column names; columns: the compared columns (default: every column both
// versions have). A key or listed column missing from a version is refused with its name.
Status plan_columns(const std::vector<Field>& old_fields, const std::vector<Field>& new_fields,
                    const std::vector<std::string>& keys,
                    const std::optional<std::vector<std::string>>& columns, ColumnPlan& out);

// The position of the field called name (any letter case), if there is one.
std::optional<size_t> field_index(const std::vector<Field>& fields, const std::string& name);

}  // namespace tabulon::diff
