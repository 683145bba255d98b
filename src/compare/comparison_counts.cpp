#include "compare/comparison_counts.h"

#include <memory>

#include "compare/comparison.h"
#include "exchange/work_session.h"

namespace tabulon::compare {
namespace {

// The rows a Jet SELECT gives.
Status count_rows(engine::Connection& c, const std::string& select, int64_t& out) {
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
    if (!has_row || row.empty()) return Status::corrupt("a count gave no row");
    out = int64_t(row[0].as_number());
    return Status::ok();
}

}  // namespace

Status count_comparison(workdb::EngineKind engine, const std::string& k1, const std::string& k2,
                        const exchange::Progress& progress, ComparisonCounts& out) {
    exchange::WorkSession session(engine, workdb::kWorkBase);
    TABULON_RETURN_IF_ERROR(session.open(false));
    session.report("统计", progress);
    engine::Connection& c = session.connection();
    const std::string key1 = key_reference(1, k1);
    // A key of table one that table two lacks gives no row here, as in the one-sided comparison.
    const std::string common = " from 表一 where (" + key1 + " in ( select " + key_reference(2, k2) +
                               " from 表二 where (" + key1 + "=" + key_reference(2, k2) + ")))";
    Status st = count_of(c, "select count(*) from 表一", out.rows_one);
    if (st) st = count_of(c, "select count(*) from 表二", out.rows_two);
    if (st) st = count_of(c, "select count(*)" + comparison_rows(Comparison::one_without_two, k1, k2), out.only_one);
    if (st) st = count_of(c, "select count(*)" + comparison_rows(Comparison::two_without_one, k1, k2), out.only_two);
    if (st) st = count_rows(c, "select " + key1 + common + " group by " + key1, out.common_keys);
    c.close();
    return st;
}

}  // namespace tabulon::compare
