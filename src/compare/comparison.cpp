/*
 * Runs one comparison of 表一 and 表二 in the work database and saves its result. run_comparison opens
 * a session, and compare_tables then makes cleaned key copies through MatchedKeys, indexes them,
 * replaces any older result table with one select ... into, removes the copies and counts the
 * rows; export_result then writes that table to the target. The public string builders below make
 * all statement text, and comparison_counts.cpp reuses them so its counts match the same rows. The
 * copies' indexes must be dropped before the copies themselves.
 */
#include "compare/comparison.h"

#include "exchange/cleaned_columns.h"
#include "exchange/expected_failures.h"
#include "exchange/statement_names.h"
#include "exchange/work_session.h"

namespace tabulon::compare {
namespace {

using exchange::bracketed;
using exchange::column_reference;
using exchange::inside_brackets;

// "表一.F1" -> "表一.F1"; "表一.my col" -> "表一.[my col]": a column the engine would misread
// unbracketed is bracketed, everything else stays as the user built it.
std::string select_entry(const std::string& entry) {
    // Splits at the first dot; an entry without one is passed on untouched.
    const size_t dot = entry.find('.');
    if (dot == std::string::npos) return entry;
    // Only the column part goes through column_reference, so "表一.my col" keeps its "表一." prefix as
    // typed.
    return entry.substr(0, dot + 1) + column_reference(entry.substr(dot + 1));
}

std::string select_list(const std::vector<std::string>& entries) {
    std::string out;
    // Entries are joined by commas with no trailing comma.
    for (const std::string& e : entries) out += (out.empty() ? "" : ",") + select_entry(e);
    return out;
}

// Removes an index an earlier comparison may have left; its absence is no failure.
Status drop_index_if_present(engine::Connection& c, const std::string& statement) {
    return exchange::execute_expecting(c, statement, Status::Code::not_found);
}

// Table one's key columns and table two's, each in pair order.
void split_pairs(const std::vector<KeyPair>& keys, std::vector<std::string>& one, std::vector<std::string>& two) {
    // Appends, so index i of one, two and keys names the same pair; callers pass empty vectors.
    for (const KeyPair& k : keys) {
        one.push_back(k.one);
        two.push_back(k.two);
    }
}

Status drop_key_indexes(engine::Connection& c) {
    // If the first drop fails, idx2 is not tried.
    TABULON_RETURN_IF_ERROR(drop_index_if_present(c, "drop index idx1 on 表一"));
    return drop_index_if_present(c, "drop index idx2 on 表二");
}

// The current keys indexed: an index of an earlier comparison is replaced.
Status index_keys(engine::Connection& c, const std::vector<KeyPair>& keys) {
    std::vector<std::string> one, two;
    split_pairs(keys, one, two);
    // idx1 is reused for every run, so the old one has to go before create index can reuse the
    // name.
    TABULON_RETURN_IF_ERROR(drop_index_if_present(c, "drop index idx1 on 表一"));
    // One index over all of table one's key columns, in pair order.
    TABULON_RETURN_IF_ERROR(c.execute(index_statement(1, one)));
    TABULON_RETURN_IF_ERROR(drop_index_if_present(c, "drop index idx2 on 表二"));
    return c.execute(index_statement(2, two));
}

// The keys of both tables with their cleaned copies (the keys themselves when no option is
// set), and the copies removed again whatever the comparison's outcome.
class MatchedKeys {
public:
    // Keeps a reference, so the connection must outlive this object.
    explicit MatchedKeys(engine::Connection& c) : c_(c) {}
    Status add(const std::vector<KeyPair>& keys, TextCleanup cleanup) {
        std::vector<std::string> one, two;
        split_pairs(keys, one, two);
        // If table two's copies then fail, one_ still records table one's copies, and the
        // destructor removes them.
        TABULON_RETURN_IF_ERROR(exchange::add_cleaned_columns(c_, "表一", one, cleanup, one_));
        TABULON_RETURN_IF_ERROR(exchange::add_cleaned_columns(c_, "表二", two, cleanup, two_));
        // matched[i] is the column to compare for keys[i], either the copy or the key itself.
        for (size_t i = 0; i < keys.size(); ++i) pairs_.push_back({one_.matched[i], two_.matched[i]});
        return Status::ok();
    }
    const std::vector<KeyPair>& pairs() const { return pairs_; }
    // The copies' indexes go first: a column is dropped only when no index holds it.
    Status remove() {
        // With no copies added, nothing is dropped, so idx1 and idx2 stay on the original keys.
        if (one_.added.empty() && two_.added.empty()) return Status::ok();
        TABULON_RETURN_IF_ERROR(drop_key_indexes(c_));
        // Both tables are tried even when the first drop fails; the first failure is returned.
        const Status one = exchange::drop_cleaned_columns(c_, "表一", one_);
        const Status two = exchange::drop_cleaned_columns(c_, "表二", two_);
        // Clearing makes a second remove, such as the destructor's, a no-op.
        one_ = two_ = {};
        return one.is_ok() ? two : one;
    }
    // Covers the early returns in compare_tables; the status is discarded there.
    ~MatchedKeys() { (void)remove(); }

private:
    engine::Connection& c_;
    exchange::CleanedColumns one_, two_;
    std::vector<KeyPair> pairs_;
};

int64_t count_rows(engine::Connection& c, const std::string& table) {
    std::unique_ptr<TableReader> reader;
    // A failed count gives -1 rather than an error.
    if (!c.open_query("select count(*) from " + bracketed(table), reader).is_ok()) return -1;
    Row row;
    bool has_row = false;
    if (!reader->next(row, has_row).is_ok() || !has_row || row.empty()) return -1;
    // The engine's number is truncated to an integer.
    return int64_t(row[0].as_number());
}

// Indexes, the comparison into a fresh result table, its row count.
Status compare_tables(engine::Connection& c, Comparison comparison, const std::string& cols,
                      const std::vector<KeyPair>& keys, TextCleanup cleanup,
                      const exchange::Progress& progress, int64_t& rows) {
    // Refused here, because comparison_rows and index_keys need at least one pair.
    if (keys.empty()) return Status::invalid_argument("no key columns to compare on");
    MatchedKeys matched(c);
    exchange::report_progress(c, "建立索引", progress);
    TABULON_RETURN_IF_ERROR(matched.add(keys, cleanup));
    TABULON_RETURN_IF_ERROR(index_keys(c, matched.pairs()));
    exchange::report_progress(c, "对比", progress);
    const std::string table = result_table_name(comparison);
    // select ... into creates the table, so an older one of that name is removed first.
    TABULON_RETURN_IF_ERROR(exchange::drop_table_if_exists(c, table));
    TABULON_RETURN_IF_ERROR(c.execute(comparison_statement(comparison, cols, matched.pairs())));
    // Called explicitly so a failed drop is reported; the copies are gone before the export.
    TABULON_RETURN_IF_ERROR(matched.remove());
    // rows stays -1 when the count fails; the comparison still succeeds.
    rows = count_rows(c, table);
    if (progress) progress("对比", rows);
    return Status::ok();
}

}  // namespace

std::string key_reference(const char* table, const std::string& key) {
    // For key F1 and table 表一 this gives "[表一]![F1]", with the key passed through inside_brackets.
    return std::string("[") + table + "]![" + inside_brackets(key) + "]";
}

// "[表一]![a]=[表二]![x] and [表一]![b]=[表二]![y]"
std::string keys_equal(const std::vector<KeyPair>& keys) {
    std::string out;
    for (const KeyPair& k : keys)
        out += (out.empty() ? "" : " and ") + key_reference("表一", k.one) + "=" + key_reference("表二", k.two);
    return out;
}

std::string result_table_name(Comparison comparison) {
    switch (comparison) {
    case Comparison::common_rows: return "表一表二共有数";
    case Comparison::one_without_two: return "表一中不含表二数";
    case Comparison::two_without_one: break;
    }
    // two_without_one, and any value outside the enum, ends up here.
    return "表二中不含表一数";
}

exchange::StatementSet statement_set(Comparison comparison) {
    return comparison == Comparison::common_rows ? exchange::StatementSet::B : exchange::StatementSet::A;
}

std::string join_result_columns(const std::vector<std::string>& entries) {
    std::string out;
    // Unlike select_list, entries are not bracketed.
    for (size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + entries[i];
    return out;
}

std::optional<std::string> result_column_guard(Comparison comparison,
                                               const std::vector<std::string>& entries) {
    if (comparison == Comparison::common_rows) return std::nullopt;
    const bool one = comparison == Comparison::one_without_two;
    const std::string refused = one ? "表二" : "表一";
    for (const std::string& e : entries)
        if (e.rfind(refused, 0) == 0)
            return std::string("用此方法时，结果表中不能含") + refused + "的数据列";
    return std::nullopt;
}

std::string index_statement(int table_number, const std::string& key) {
    // Single-key form, wrapped as a one-element list.
    return index_statement(table_number, std::vector<std::string>{key});
}

std::string index_statement(int table_number, const std::vector<std::string>& keys) {
    const std::string n = std::to_string(table_number);
    std::string columns;
    for (const std::string& key : keys) columns += (columns.empty() ? "" : ",") + column_reference(key);
    // index_statement(2, {"a","b"}) gives "create index idx2 on 表二(a,b)" when column_reference
    // leaves plain names alone; any number other than 1 names 表二.
    return "create index idx" + n + " on 表" + (table_number == 1 ? "一" : "二") + "(" + columns + ")";
}

std::string comparison_rows(Comparison comparison, const std::vector<KeyPair>& keys) {
    // Only the first pair appears in the not in; the subquery's where holds all the pairs.
    const std::string key1 = keys.empty() ? std::string() : key_reference("表一", keys.front().one);
    const std::string key2 = keys.empty() ? std::string() : key_reference("表二", keys.front().two);
    const std::string equal = keys_equal(keys);
    switch (comparison) {
    case Comparison::one_without_two:
        // Correlated: the subquery keeps only 表二 rows that equal this 表一 row on every pair, so not
        // in holds exactly when no such row exists.
        return " from 表一 where (" + key1 + " not in ( select " + key2 + " from 表二 where (" + equal + ")))";
    case Comparison::common_rows:
        // An inner match: a 表一 row whose keys equal two 表二 rows appears twice in the result.
        return " from 表一,表二 where (" + equal + ")";
    case Comparison::two_without_one: break;
    }
    // The mirror of one_without_two, with the tables swapped.
    return " from 表二 where (" + key2 + " not in ( select " + key1 + " from 表一 where (" + equal + ")))";
}

std::string comparison_statement(Comparison comparison, const std::string& cols,
                                 const std::string& k1, const std::string& k2) {
    return comparison_statement(comparison, cols, std::vector<KeyPair>{{k1, k2}});
}

std::string comparison_statement(Comparison comparison, const std::string& cols,
                                 const std::vector<KeyPair>& keys) {
    // With cols "表一.F1" and pair (a,x), common_rows gives "select 表一.F1 into 表一表二共有数 from 表一,表二
    // where ([表一]![a]=[表二]![x])" when inside_brackets leaves a and x alone.
    return "select " + cols + " into " + result_table_name(comparison) + comparison_rows(comparison, keys);
}

ComparisonResult run_comparison(workdb::EngineKind engine, Comparison comparison,
                                const std::vector<std::string>& result_columns,
                                const std::string& k1, const std::string& k2,
                                const std::string& target, const exchange::Progress& progress,
                                const exchange::ExportOptions& options) {
    // A single pair with a default-constructed TextCleanup.
    return run_comparison(engine, comparison, result_columns, {{k1, k2}}, {}, target, progress, options);
}

ComparisonResult run_comparison(workdb::EngineKind engine, Comparison comparison,
                                const std::vector<std::string>& result_columns,
                                const std::vector<KeyPair>& keys, TextCleanup cleanup,
                                const std::string& target, const exchange::Progress& progress,
                                const exchange::ExportOptions& options) {
    ComparisonResult result;
    exchange::WorkSession session(engine, workdb::kWorkBase);
    result.status = session.open(false);
    if (result.status.is_ok())
        result.status = compare_tables(session.connection(), comparison, select_list(result_columns),
                                       keys, cleanup, progress, result.rows);
    if (result.status.is_ok()) {
        // The export runs only after a successful comparison, and its status becomes the result's
        // status.
        result.exported = exchange::export_result(session.connection(), engine, result_table_name(comparison),
                                                  target, statement_set(comparison), progress, options);
        result.status = result.exported.status;
    }
    // Closed whichever step failed, including a failed open.
    session.connection().close();
    return result;
}

}  // namespace tabulon::compare
