#pragma once
// Column names of a table read from a sheet or a delimited text file. Without a header row the
// columns are F1, F2, ... in column order. With one, each header cell's text becomes its column's
// name, made fit for a Jet field name the way Excel's driver does it: leading blanks dropped, "." to "#", "!" and "`" to "_",
// "[" and "]" to "(" and ")", cut to 64 characters. An empty header cell, or a name an earlier
// column already has (compared without regard to letter case), gives F<n> with n the column's
// position (1-based); should F<n> be taken as well, "_2", "_3", ... is appended.

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tabulon {

// Names given so far, compared without regard to ASCII letter case: how every reader makes the
// column names of a table unique.
class TakenNames {
public:
    // Takes name; false (and nothing taken) when it is taken already.
    bool take(const std::string& name);
    // name when it is free, otherwise the first free one of name_2, name_3, ...; taken now.
    std::string take_unique(const std::string& name);

private:
    std::unordered_set<std::string> folded_;
};

// header_texts: one entry per column, the header cell's text, or nullopt for an empty cell.
std::vector<std::string> header_column_names(const std::vector<std::optional<std::string>>& texts);
std::vector<std::string> numbered_column_names(size_t count);

}  // namespace tabulon
