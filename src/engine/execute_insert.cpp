/*
 * Runs INSERT with a VALUES list or a SELECT. It resolves the target columns, appends any counter
 * columns the statement leaves out, and converts each value to its column's type with
 * stored_value_sql. A SELECT becomes one INSERT … SELECT over the query as subquery q, while
 * VALUES rows are all translated first and then inserted one statement each. An explicit value for
 * a rowid counter first stores that counter as an ordinary column and then starts the insert over.
 */
#include <algorithm>

#include "engine/execute.h"
#include "engine/jet_types.h"
#include "engine/rowid_counter.h"

namespace tabulon::engine {

// INSERT INTO t [(columns)] VALUES (...)[, (...)] | SELECT ...
Status execute_insert(ExecContext& ctx, const Statement& s) {
    TableInfo info;
    TABULON_RETURN_IF_ERROR(ctx.catalog.find(s.table, info));
    std::vector<const Field*> targets;
    // Without a column list every field is a target, in table order; with one, each name must
    // match a field.
    if (s.names.empty()) {
        for (const Field& f : info.fields) targets.push_back(&f);
    } else {
        for (const std::string& n : s.names) {
            const Field* found = nullptr;
            for (const Field& f : info.fields)
                if (iequals(f.name, n)) found = &f;
            if (!found) return Status::not_found("unknown column " + info.name + "." + n);
            targets.push_back(found);
        }
    }
    // A value of its own for a rowid counter: the counter is stored first, so that it may take
    // any value a counter column takes.
    for (const Field* f : targets)
        if (f->name == info.rowid_counter) {
            // The recursive call looks the table up again after store_rowid_counter has changed
            // it.
            TABULON_RETURN_IF_ERROR(store_rowid_counter(ctx, info));
            return execute_insert(ctx, s);
        }
    // Counter columns the statement leaves out number the new rows on from the largest value.
    std::vector<const Field*> counters;
    for (const Field& f : info.fields)
        if (f.counter && std::find(targets.begin(), targets.end(), &f) == targets.end())
            counters.push_back(&f);
    std::string columns;
    for (size_t i = 0; i < targets.size(); ++i) columns += (i ? ", " : "") + quote_name(targets[i]->name);
    for (const Field* c : counters) columns += ", " + quote_name(c->name);
    // Each left-out counter gets the current largest value plus an offset: with a largest value of
    // 7 and a SELECT giving three rows, row_number() yields 8, 9 and 10, and an empty table starts
    // from 0, so its first row gets 1.
    const auto next_number = [&](const Field* c, const std::string& offset) {
        return ", (SELECT coalesce(max(" + quote_name(c->name) + "), 0) FROM " +
               quote_name(info.name) + ") + " + offset;
    };
    const std::string head = "INSERT INTO " + quote_name(info.name) + " (" + columns + ") ";
    Translator tr(ctx.catalog, ctx.source_loader());
    if (s.select) {
        SelectSql q;
        TABULON_RETURN_IF_ERROR(tr.select(*s.select, nullptr, q));
        // The query must give exactly one column per target, and each column is read back by name
        // from q.
        if (q.fields.size() != targets.size())
            return Status::invalid_argument("INSERT names " + std::to_string(targets.size()) +
                                            " columns but the query gives " +
                                            std::to_string(q.fields.size()));
        std::string values;
        for (size_t i = 0; i < targets.size(); ++i) {
            BoundExpr v;
            v.sql = "q." + quote_name(q.fields[i].name);
            v.type = q.fields[i];
            values += (i ? ", " : "") + stored_value_sql(v, *targets[i]);
        }
        for (const Field* c : counters) values += next_number(c, "row_number() OVER ()");
        return exec_sql(ctx.db, head + "SELECT " + values + " FROM (" + q.sql + ") AS q");
    }
    std::vector<std::string> rows;
    // VALUES expressions are translated with an empty scope, so they cannot refer to any table
    // column.
    Scope empty;
    for (const auto& row : s.values) {
        if (row.size() != targets.size())
            return Status::invalid_argument("INSERT names " + std::to_string(targets.size()) +
                                            " columns but a row gives " + std::to_string(row.size()));
        std::string values;
        for (size_t i = 0; i < row.size(); ++i) {
            BoundExpr v;
            TABULON_RETURN_IF_ERROR(tr.expr(*row[i], empty, v));
            values += (i ? ", " : "") + stored_value_sql(v, *targets[i]);
        }
        for (const Field* c : counters) values += next_number(c, "1");
        rows.push_back("(" + values + ")");
    }
    // One row at a time, so each counter value sees the rows before it.
    for (const std::string& row : rows) TABULON_RETURN_IF_ERROR(exec_sql(ctx.db, head + "VALUES " + row));
    return Status::ok();
}

}  // namespace tabulon::engine
