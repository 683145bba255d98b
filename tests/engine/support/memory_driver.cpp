/*
 * Keeps test tables in memory, keyed by the pair of an ExternalDatabase's DATABASE value and a
 * table name. open_source hands out a MemoryTable reader over a stored table's fields and rows.
 * create_target drains a reader into a new entry and refuses a pair that is already stored.
 * list_tables names the tables under one DATABASE value, and fail_after_rows lets a test make a
 * write fail partway through.
 */
#include "engine/support/memory_driver.h"

#include "engine/jet_types.h"

namespace tabulon::testing {

bool MemoryDriver::serves(const std::string& kind) const {
    return engine::iequals(kind, "Memory");
}

Status MemoryDriver::open_source(const ExternalDatabase& db, const std::string& table,
                                 std::unique_ptr<TableReader>& out) {
    auto it = tables.find({db.database(), table});
    if (it == tables.end())
        return Status::not_found("no table " + table + " in " + db.database());
    out = std::make_unique<MemoryTable>(it->second.fields, it->second.rows);
    return Status::ok();
}

Status MemoryDriver::create_target(const ExternalDatabase& db, const std::string& table,
                                   TableReader& rows) {
    const auto key = std::make_pair(db.database(), table);
    // The duplicate check comes before any row is read, so a refused target leaves the reader
    // untouched.
    if (tables.count(key)) return Status::already_exists(table + " already exists in " + db.database());
    Table t;
    t.fields = rows.fields();
    Row row;
    for (;;) {
        bool has_row = false;
        TABULON_RETURN_IF_ERROR(rows.next(row, has_row));
        if (!has_row) break;
        // With fail_after_rows = 2, the third row arrives when t.rows.size() is 2, so the write
        // fails and only two rows were taken.
        if (fail_after_rows >= 0 && int64_t(t.rows.size()) >= fail_after_rows)
            return Status::io_error("disk full writing " + table);
        t.rows.push_back(row);
    }
    // The table is stored only after the reader is drained, so a failed write leaves no entry.
    tables[key] = std::move(t);
    return Status::ok();
}

Status MemoryDriver::list_tables(const std::string& path, std::vector<std::string>& out) {
    out.clear();
    for (const auto& [key, t] : tables)
        if (key.first == path) out.push_back(key.second);
    return Status::ok();
}

}  // namespace tabulon::testing
