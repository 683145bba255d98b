/*
 * Counts how the keys of 表一 and 表二 in the work database relate, for the text shown after a
 * comparison. count_comparison adds cleaned key copies, builds five queries from comparison.cpp's
 * clause builders on those copies, then drops the copies and closes the connection. Each counting
 * step runs only while st is still ok; the drops and the close always run, and a counting failure
 * is reported ahead of a drop failure.
 */
#include "compare/comparison_counts.h"

#include <memory>

#include "compare/comparison.h"
#include "exchange/cleaned_columns.h"
#include "exchange/work_session.h"

namespace tabulon::compare {
namespace {

// The rows a Jet SELECT gives.
Status count_rows(engine::Connection& c, const std::string& select, int64_t& out) {
    // Reads every row, for the grouped query whose group count is not a single count(*).
    std::unique_ptr<TableReader> reader;
    TABULON_RETURN_IF_ERROR(c.open_query(select, reader));
    out = 0;
    Row row;
    for (bool has_row = true;;) {
        TABULON_RETURN_IF_ERROR(reader->next(row, has_row));
        if (!has_row) return Status::ok();
        ++out;
    }
}

// The single number a "select count(*) ..." gives.
Status count_of(engine::Connection& c, const std::string& select, int64_t& out) {
    std::unique_ptr<TableReader> reader;
    TABULON_RETURN_IF_ERROR(c.open_query(select, reader));
    Row row;
    bool has_row = false;
    TABULON_RETURN_IF_ERROR(reader->next(row, has_row));
    // An empty answer becomes a corrupt status rather than a zero.
    if (!has_row || row.empty()) return Status::corrupt("a count gave no row");
    out = int64_t(row[0].as_number());
    return Status::ok();
}

}  // namespace

Status count_comparison(workdb::EngineKind engine, const std::vector<KeyPair>& keys, TextCleanup cleanup,
                        const exchange::Progress& progress, ComparisonCounts& out) {
    // Checked before opening, because the common-keys query reads matched.front().
    if (keys.empty()) return Status::invalid_argument("no key columns to count on");
    exchange::WorkSession session(engine, workdb::kWorkBase);
    TABULON_RETURN_IF_ERROR(session.open(false));
    session.report("统计", progress);
    engine::Connection& c = session.connection();
    std::vector<std::string> one, two;
    for (const KeyPair& k : keys) {
        one.push_back(k.one);
        two.push_back(k.two);
    }
    exchange::CleanedColumns cleaned_one, cleaned_two;
    Status st = exchange::add_cleaned_columns(c, "表一", one, cleanup, cleaned_one);
    if (st) st = exchange::add_cleaned_columns(c, "表二", two, cleanup, cleaned_two);
    std::vector<KeyPair> matched;
    // The pairs are built only when both tables' copies were added.
    for (size_t i = 0; st && i < keys.size(); ++i)
        matched.push_back({cleaned_one.matched[i], cleaned_two.matched[i]});
    if (st) st = count_of(c, "select count(*) from 表一", out.rows_one);
    if (st) st = count_of(c, "select count(*) from 表二", out.rows_two);
    // The same clauses as the one-sided comparison, so only_one equals that comparison's result
    // rows.
    if (st) st = count_of(c, "select count(*)" + comparison_rows(Comparison::one_without_two, matched), out.only_one);
    if (st) st = count_of(c, "select count(*)" + comparison_rows(Comparison::two_without_one, matched), out.only_two);
    if (st) {
        // A key of table one that table two lacks gives no row here, as in the one-sided comparison.
        std::string key_list;
        for (const KeyPair& k : matched) key_list += (key_list.empty() ? "" : ",") + key_reference("表一", k.one);
        // in replaces not in, so a 表一 row counts when some 表二 row matches it on every pair.
        const std::string common = " from 表一 where (" + key_reference("表一", matched.front().one) +
                                   " in ( select " + key_reference("表二", matched.front().two) +
                                   " from 表二 where (" + keys_equal(matched) + ")))";
        // One group per distinct key combination: 表一 key values 1, 1, 2 against a 表二 holding only
        // 1 give common_keys 1.
        st = count_rows(c, "select " + key_list + common + " group by " + key_list, out.common_keys);
    }
    // Dropped even when a count failed.
    const Status dropped_one = exchange::drop_cleaned_columns(c, "表一", cleaned_one);
    const Status dropped_two = exchange::drop_cleaned_columns(c, "表二", cleaned_two);
    c.close();
    if (!st) return st;
    // A counting failure wins, then table one's drop failure, then table two's.
    return dropped_one.is_ok() ? dropped_two : dropped_one;
}

}  // namespace tabulon::compare
