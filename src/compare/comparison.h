#pragma once
// The three two-table comparisons on the imported tables 表一 and 表二: each one select ... into
// statement writing a result table, then the save step. Key equality (letter case, Nulls, a
// text key against a number key) is the engine's. Rows match when every pair of key columns
// matches; a Null key matches nothing.

#include <optional>
#include <string>
#include <vector>

#include "exchange/export_result.h"
#include "exchange/progress.h"
#include "formats/text_cleanup.h"
#include "formats/status.h"
#include "workdb/work_database.h"

namespace tabulon::compare {

enum class Comparison { common_rows, one_without_two, two_without_one };

// A column of 表一 matched with a column of 表二.
struct KeyPair {
    std::string one, two;
};

// "表一表二共有数", "表一中不含表二数", "表二中不含表一数".
std::string result_table_name(Comparison comparison);
// The save step's statement set: B for common rows, A for the one-sided comparisons.
exchange::StatementSet statement_set(Comparison comparison);

// The result-column list joined into a select list: "表一.F1,表二.F3".
std::string join_result_columns(const std::vector<std::string>& entries);
// The guard of the one-sided comparisons: the message when an entry belongs to the other table.
std::optional<std::string> result_column_guard(Comparison comparison,
                                               const std::vector<std::string>& entries);

// "create index idx1 on 表一(" + k1 + ")", "create index idx2 on 表二(" + k2 + ")"; with several
// keys one index over all of them: "create index idx1 on 表一(a,b)".
std::string index_statement(int table_number, const std::string& key);
std::string index_statement(int table_number, const std::vector<std::string>& keys);
// "[表一]![F1]": a key column as the comparison statements name it (table "表一" or "表二").
std::string key_reference(const char* table, const std::string& key);
// "[表一]![a]=[表二]![x] and [表一]![b]=[表二]![y]": every pair matches.
std::string keys_equal(const std::vector<KeyPair>& keys);
// The comparison's FROM and WHERE clauses (" from 表一 where (...)"), after its select list.
std::string comparison_rows(Comparison comparison, const std::vector<KeyPair>& keys);
// The comparison statement exactly as the page builds it. With several pairs every pair is
// compared, joined by "and"; the one-sided comparisons keep their correlated form, the
// subquery then holding all the pairs.
std::string comparison_statement(Comparison comparison, const std::string& cols,
                                 const std::string& k1, const std::string& k2);
std::string comparison_statement(Comparison comparison, const std::string& cols,
                                 const std::vector<KeyPair>& keys);

struct ComparisonResult {
    exchange::ExportResult exported;  // handled == false: the target's kind is not one we write
    Status status;                    // not ok: a statement or the export failed; nothing saved
    int64_t rows = -1;                // rows in the result table when known
};

// The whole road after loading: indexes on both keys, the comparison (an older result table of
// that name dropped first), the export to target. engine is the work database's. With a
// cleanup option set, text keys are matched on cleaned copies (exchange/cleaned_columns.h)
// that are gone again before the export; the rows written keep their values.
ComparisonResult run_comparison(workdb::EngineKind engine, Comparison comparison,
                                const std::vector<std::string>& result_columns,
                                const std::string& k1, const std::string& k2,
                                const std::string& target, const exchange::Progress& progress,
                                const exchange::ExportOptions& options = {});
ComparisonResult run_comparison(workdb::EngineKind engine, Comparison comparison,
                                const std::vector<std::string>& result_columns,
                                const std::vector<KeyPair>& keys, TextCleanup cleanup,
                                const std::string& target, const exchange::Progress& progress,
                                const exchange::ExportOptions& options = {});

}  // namespace tabulon::compare
