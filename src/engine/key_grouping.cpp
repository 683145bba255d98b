#include "engine/key_grouping.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/jet_collation.h"
#include "engine/jet_functions.h"
#include "engine/jet_types.h"
#include "engine/sqlite_status.h"
#include "engine/statement_pulse.h"
#include "formats/ascii_text.h"

namespace tabulon::engine {
namespace {

enum class Aggregate : uint8_t { min, max, count_rows, count_values };

struct Plan {
    std::string scan_sql;               // SELECT key, value columns FROM ... [WHERE ...]
    std::string size_sql;               // the table's largest rowid: about its number of rows
    std::vector<Aggregate> aggregates;  // one per output column
    std::vector<int> value_column;      // its column among the scan's values; -1 for Count(*)
};

// One row read: its folded key (in the arena) with the key's first sixteen bytes inline, in
// big-endian order so that they compare as the bytes do (short keys, codes and numbers, are
// then sorted without reading the arena).
struct Entry {
    uint64_t head = 0;   // bytes 0..7, zeros past the key's end
    uint64_t tail = 0;   // bytes 8..15
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t row = 0;
    bool null_key = false;
};

constexpr uint32_t kInlineBytes = 16;

uint64_t big_endian_word(const unsigned char* p) {
    uint64_t w = 0;
    for (int i = 0; i < 8; ++i) w = (w << 8) | p[i];
    return w;
}

bool same_key(const Entry& a, const Entry& b, const char* keys) {
    if (a.null_key || b.null_key) return a.null_key == b.null_key;
    return a.head == b.head && a.tail == b.tail && a.size == b.size &&
           (a.size <= kInlineBytes ||
            std::memcmp(keys + a.offset, keys + b.offset, a.size) == 0);
}

// The aggregate a select item is, when it is one this grouping computes.
bool item_aggregate(const Expr& e, Aggregate& out) {
    if (e.kind != Expr::Kind::call) return false;
    const JetFunction* f = find_jet_function(e.text);
    if (!f) return false;
    if (iequals(f->name, "Count")) {
        if (e.star_arg) {
            out = Aggregate::count_rows;
            return true;
        }
        out = Aggregate::count_values;
    } else if (iequals(f->name, "Min")) {
        out = Aggregate::min;
    } else if (iequals(f->name, "Max")) {
        out = Aggregate::max;
    } else {
        return false;
    }
    return !e.star_arg && e.op != "distinct" && e.args.size() == 1 &&
           e.args[0]->kind == Expr::Kind::column;
}

// Whether s has the shape this grouping runs, and if so its plan. A statement it does not
// recognise, or cannot bind, is left to SQLite (which reports any error in it).
Status make_plan(ExecContext& ctx, const Select& s, const SelectSql& q, Plan& plan, bool& fits) {
    fits = false;
    // The translator groups by the key's bytes only where the order is the JET collation's and
    // no index gives SQLite the rows in key order without sorting: the order kept here.
    if (q.jet_key_group.empty() || s.distinct || s.top >= 0 || s.having || !s.order_by.empty() ||
        s.from.size() != 1 || s.from[0]->kind != TableRef::Kind::named || s.items.empty() ||
        q.fields.size() != s.items.size())
        return Status::ok();
    Translator tr(ctx.catalog, nullptr);
    Scope scope;
    std::string from_sql;
    if (!tr.from_list(s.from, scope, from_sql).is_ok()) return Status::ok();
    TableInfo info;
    TABULON_RETURN_IF_ERROR(ctx.catalog.find(s.from[0]->name, info));

    std::string values;
    int value_columns = 0;
    for (const SelectItem& item : s.items) {
        Aggregate a;
        if (!item_aggregate(*item.expr, a)) return Status::ok();
        plan.aggregates.push_back(a);
        if (a == Aggregate::count_rows) {
            plan.value_column.push_back(-1);
            continue;
        }
        const ScopeTable* table = nullptr;
        const Field* f = nullptr;
        if (!tr.resolve_column(*item.expr->args[0], scope, table, f).is_ok()) return Status::ok();
        if ((a == Aggregate::min || a == Aggregate::max) && !holds_integer(f->type)) return Status::ok();
        plan.value_column.push_back(value_columns++);
        values += ", " + table->sql_name + "." + quote_name(f->name);
    }
    plan.scan_sql = "SELECT " + q.jet_key_group + values + " FROM " + from_sql;
    if (!q.where_sql.empty()) plan.scan_sql += " WHERE " + q.where_sql;
    plan.size_sql = "SELECT max(rowid) FROM " + quote_name(info.name);
    fits = true;
    return Status::ok();
}

// The rows of the scan, held for sorting.
struct ReadRows {
    std::string keys;                // folded keys, one after another
    std::vector<Entry> entries;
    std::vector<int64_t> numbers;    // value_columns per row; a Null's is absent
    std::vector<uint8_t> present;
    size_t value_columns = 0;
};

// Reads every row of the scan; `held` false when a value is not what the plan expects (a key
// that is not text, a Min or Max value that is not an integer) or the rows outgrow most_bytes.
Status read_rows(ExecContext& ctx, const Plan& plan, size_t most_bytes, ReadRows& out, bool& held) {
    held = false;
    sqlite3_stmt* raw = nullptr;
    // Room for every row at once: growing the arrays as rows come would copy them and touch
    // twice the memory (fresh pages are dear: a page fault is microseconds here). Room not
    // used is never touched.
    TABULON_RETURN_IF_ERROR(prepare(ctx.db, plan.size_sql, &raw));
    OwnedStatement size(raw);
    const int64_t size_hint = sqlite3_step(raw) == SQLITE_ROW ? sqlite3_column_int64(raw, 0) : 0;
    TABULON_RETURN_IF_ERROR(prepare(ctx.db, plan.scan_sql, &raw));
    OwnedStatement stmt(raw);
    out.value_columns = size_t(sqlite3_column_count(raw) - 1);
    std::vector<bool> needs_integer(out.value_columns, false);
    for (size_t i = 0; i < plan.aggregates.size(); ++i)
        if (plan.value_column[i] >= 0)
            needs_integer[size_t(plan.value_column[i])] =
                plan.aggregates[i] == Aggregate::min || plan.aggregates[i] == Aggregate::max;
    const size_t per_row = sizeof(Entry) + out.value_columns * (sizeof(int64_t) + 1);
    most_bytes = std::min<size_t>(most_bytes, UINT32_MAX);
    const size_t rows_hint = std::min(size_t(std::max<int64_t>(size_hint, 0)), most_bytes / per_row);
    out.entries.reserve(rows_hint);
    out.numbers.reserve(rows_hint * out.value_columns);
    out.present.reserve(rows_hint * out.value_columns);
    out.keys.reserve(std::min(rows_hint * kInlineBytes, most_bytes));
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(raw)) == SQLITE_ROW) {
        if (out.keys.size() + (out.entries.size() + 1) * per_row > most_bytes) return Status::ok();
        Entry e;
        e.row = uint32_t(out.entries.size());
        switch (sqlite3_column_type(raw, 0)) {
        case SQLITE_NULL: e.null_key = true; break;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
            if (!text) return sqlite_failure(ctx.db);
            e.offset = uint32_t(out.keys.size());
            append_jet_sort_key(std::string_view(text, size_t(sqlite3_column_bytes(raw, 0))), out.keys);
            e.size = uint32_t(out.keys.size() - e.offset);
            unsigned char inline_bytes[kInlineBytes] = {};
            std::memcpy(inline_bytes, out.keys.data() + e.offset, std::min(e.size, kInlineBytes));
            e.head = big_endian_word(inline_bytes);
            e.tail = big_endian_word(inline_bytes + 8);
            break;
        }
        default: return Status::ok();
        }
        for (size_t c = 0; c < out.value_columns; ++c) {
            const int type = sqlite3_column_type(raw, int(c) + 1);
            if (needs_integer[c] && type != SQLITE_INTEGER && type != SQLITE_NULL) return Status::ok();
            out.present.push_back(type != SQLITE_NULL);
            out.numbers.push_back(type == SQLITE_INTEGER ? sqlite3_column_int64(raw, int(c) + 1) : 0);
        }
        out.entries.push_back(e);
    }
    if (code != SQLITE_DONE) return sqlite_failure(ctx.db);
    held = true;
    return Status::ok();
}

// The Null key first, then the keys' bytes, a key before its longer extensions.
void sort_entries(ReadRows& rows) {
    const char* keys = rows.keys.data();
    uint32_t comparisons = 0;
    std::sort(rows.entries.begin(), rows.entries.end(), [&](const Entry& a, const Entry& b) {
        if ((++comparisons & 0xFFFF) == 0) statement_pulse();
        if (a.null_key != b.null_key) return a.null_key;
        if (a.head != b.head) return a.head < b.head;
        if (a.tail != b.tail) return a.tail < b.tail;
        // The first sixteen bytes are equal, or one key ends within them (padded with zeros).
        const uint32_t shorter = std::min(a.size, b.size);
        if (shorter > kInlineBytes) {
            const int c = std::memcmp(keys + a.offset + kInlineBytes, keys + b.offset + kInlineBytes,
                                      shorter - kInlineBytes);
            if (c != 0) return c < 0;
        }
        return a.size < b.size;
    });
}

// One row per group, in the order of the sorted entries.
class GroupReader : public TableReader {
public:
    GroupReader(const Plan& plan, const ReadRows& rows, std::vector<Field> fields)
        : plan_(plan), rows_(rows), fields_(std::move(fields)) {}
    const std::vector<Field>& fields() const override { return fields_; }

    Status next(Row& row, bool& has_row) override {
        const std::vector<Entry>& entries = rows_.entries;
        has_row = at_ < entries.size();
        if (!has_row) return Status::ok();
        size_t end = at_ + 1;
        while (end < entries.size() && same_key(entries[at_], entries[end], rows_.keys.data())) ++end;
        row.resize(plan_.aggregates.size());
        for (size_t i = 0; i < plan_.aggregates.size(); ++i) row[i] = value(i, at_, end);
        at_ = end;
        return Status::ok();
    }

private:
    Value value(size_t item, size_t from, size_t to) const {
        const Aggregate a = plan_.aggregates[item];
        if (a == Aggregate::count_rows) return Value::integer(int64_t(to - from));
        const size_t column = size_t(plan_.value_column[item]);
        int64_t count = 0, best = 0;
        for (size_t i = from; i < to; ++i) {
            const size_t at = size_t(rows_.entries[i].row) * rows_.value_columns + column;
            if (!rows_.present[at]) continue;
            const int64_t v = rows_.numbers[at];
            if (count++ == 0 || (a == Aggregate::min ? v < best : v > best)) best = v;
        }
        if (a == Aggregate::count_values) return Value::integer(count);
        return count == 0 ? Value::null() : Value::integer(best);
    }

    const Plan& plan_;
    const ReadRows& rows_;
    std::vector<Field> fields_;
    size_t at_ = 0;
};

}  // namespace

Status group_by_key_in_memory(ExecContext& ctx, const Select& s, const SelectSql& q,
                              const std::string& into, bool& done, size_t most_bytes) {
    done = false;
    Plan plan;
    bool fits = false;
    TABULON_RETURN_IF_ERROR(make_plan(ctx, s, q, plan, fits));
    if (!fits) return Status::ok();
    ReadRows rows;
    bool held = false;
    TABULON_RETURN_IF_ERROR(read_rows(ctx, plan, most_bytes, rows, held));
    if (!held) return Status::ok();
    sort_entries(rows);
    GroupReader groups(plan, rows, q.fields);
    // Written as SQLite's INSERT ... SELECT would write them, with no rows counted aloud.
    ExecContext quiet(ctx.db, nullptr);
    TABULON_RETURN_IF_ERROR(copy_rows(quiet, into, groups));
    done = true;
    return Status::ok();
}

}  // namespace tabulon::engine
