/*
 * Implements run_diff with a Comparer that makes its passes in a fixed order. Two key-counting
 * passes fill map_ and one deque of entries per version. walk_old then reports old records that
 * are removed or repeated. walk_new rereads the new version in stored order and sorts each record
 * by its map entry. One counter, rows_, paces progress and stop checks over all passes without
 * being reset. fetcher_ and old_row_ are reused for every by-rowid read of an old record.
 */
#include "diff/diff_run.h"

#include <deque>
#include <unordered_map>

#include "diff/record_key.h"
#include "diff/value_equality.h"
#include "engine/stop_request.h"

namespace tabulon::diff {
namespace {

constexpr const char* kStep = "对比";
// Counted over all passes together: progress is sent and the stop request checked at rows 5000,
// 10000 and so on of the whole run.
constexpr int64_t kProgressEvery = 5000;

// old_rowid is the first old record with the key; a repeated key is never paired, so later old
// rowids are never needed.
struct KeyEntry {
    int64_t old_rowid = 0;
    uint32_t old_count = 0;
    uint32_t new_count = 0;
    // For example, counts 1 and 2 make the key repeated: the single old record and both new
    // records are all reported as repeated.
    bool repeated() const { return old_count > 1 || new_count > 1; }
};

using KeyMap = std::unordered_map<std::string, KeyEntry>;

// Most cells of a paired record hold the very same value: that needs no texts made.
bool cells_equal(const Value& old_value, const Field& old_field, const Value& new_value,
                 const Field& new_field, const DiffOptions& options) {
    // Two Nulls are equal, and so are two identical texts, without building any text; every other
    // pair, a Null against an empty text included, is compared as shown texts under the trim,
    // width and case options.
    const bool same_kind = old_value.kind() == new_value.kind();
    if (same_kind && old_value.is_null()) return true;
    if (same_kind && old_value.kind() == Value::Kind::text && old_value.as_text() == new_value.as_text())
        return true;
    return values_equal(cell_text(old_value, old_field), cell_text(new_value, new_field), options);
}

class Comparer {
public:
    Comparer(engine::Connection& c, const DiffInput& input, DiffSink* sink, DiffCounts& counts,
             const exchange::Progress& progress)
        : c_(c), in_(input), plan_(*input.plan), sink_(sink), counts_(counts), progress_(progress) {}

    Status run() {
        // Reset first, so the caller never sees counts from an earlier run; changed_cells gets one
        // zero per compared column for compare_partner to index.
        counts_ = DiffCounts{};
        counts_.changed_cells.assign(plan_.compared.size(), 0);
        // Both versions are counted before either walk, because whether a record is removed, added
        // or repeated depends on the other version's count for its key.
        TABULON_RETURN_IF_ERROR(count_keys(Version::old_version));
        TABULON_RETURN_IF_ERROR(count_keys(Version::new_version));
        // Opened on the old version only: walk_old and compare_partner both read old records by
        // rowid through it.
        TABULON_RETURN_IF_ERROR(fetcher_.open(c_, *in_.old_version));
        TABULON_RETURN_IF_ERROR(walk_old());
        return walk_new();
    }

private:
    // A record's key entry, in stored order: the later passes need no key made or looked up.
    // Elements of an unordered_map keep their address when it grows; a deque grows without
    // copying (a vector would hold twice a million entries for a moment).
    struct RecordEntry {
        KeyEntry* entry;
        int64_t rowid;
    };

    const VersionTable& table(Version v) const {
        return v == Version::old_version ? *in_.old_version : *in_.new_version;
    }
    const std::vector<size_t>& keys(Version v) const {
        return v == Version::old_version ? plan_.old_keys : plan_.new_keys;
    }
    // Every batch of rows also looks whether the user pressed 停止: the walk over the records kept
    // in memory reads nothing that would stop it otherwise.
    Status tick() {
        if (++rows_ % kProgressEvery != 0) return Status::ok();
        if (progress_) progress_(kStep, rows_);
        return engine::stop_requested() ? engine::stopped_status() : Status::ok();
    }

    // Reads the key columns of every record of a version.
    Status count_keys(Version v) {
        std::vector<Field> key_fields;
        std::vector<size_t> key_positions;
        // The cursor below yields only the key columns, in keys(v) order, so the row is indexed by
        // position in the key list and key_fields follows the same positions.
        for (size_t k : keys(v)) {
            key_fields.push_back(table(v).fields[k]);
            key_positions.push_back(key_positions.size());
        }
        VersionCursor cursor;
        TABULON_RETURN_IF_ERROR(cursor.open(c_, table(v), keys(v)));
        std::deque<RecordEntry>& records = v == Version::old_version ? old_records_ : new_records_;
        Row row;
        int64_t rowid = 0;
        std::string key;
        for (;;) {
            bool has_row = false;
            TABULON_RETURN_IF_ERROR(cursor.next(row, rowid, has_row));
            if (!has_row) return Status::ok();
            record_key(row, key_fields, key_positions, in_.options, key);
            // The first sight of a key inserts an entry with zero counts.
            KeyEntry& e = map_[key];
            if (v == Version::new_version) ++e.new_count;
            else if (e.old_count++ == 0) e.old_rowid = rowid;
            records.push_back({&e, rowid});
            TABULON_RETURN_IF_ERROR(tick());
        }
    }

    // Only the records the old version reports (removed, repeated) are read again.
    Status walk_old() {
        for (const RecordEntry& r : old_records_) {
            const KeyEntry& e = *r.entry;
            TABULON_RETURN_IF_ERROR(tick());
            // A paired, unrepeated old record is left to walk_new, which compares it from the new
            // side.
            if (!e.repeated() && e.new_count != 0) continue;
            // Without a sink only counts are kept, so no old row is read.
            if (sink_) TABULON_RETURN_IF_ERROR(fetcher_.fetch(r.rowid, old_row_));
            if (e.repeated()) {
                ++counts_.repeated;
                if (sink_) TABULON_RETURN_IF_ERROR(sink_->repeated(Version::old_version, old_row_));
            } else {
                ++counts_.removed;
                if (sink_) TABULON_RETURN_IF_ERROR(sink_->removed(old_row_));
            }
        }
        return Status::ok();
    }

    Status walk_new() {
        VersionCursor cursor;
        TABULON_RETURN_IF_ERROR(cursor.open(c_, table(Version::new_version)));
        Row row;
        int64_t rowid = 0;
        for (const RecordEntry& r : new_records_) {
            bool has_row = false;
            TABULON_RETURN_IF_ERROR(cursor.next(row, rowid, has_row));
            // new_records_ was filled in this cursor's order during count_keys, so the nth row
            // read here must carry the nth stored rowid.
            if (!has_row || rowid != r.rowid)
                return Status::corrupt("the new version changed while it was compared");
            TABULON_RETURN_IF_ERROR(classify_new(*r.entry, row));
            TABULON_RETURN_IF_ERROR(tick());
        }
        return Status::ok();
    }

    Status classify_new(const KeyEntry& e, const Row& row) {
        // Repetition is tested before a missing partner, so a key held once in the old version and
        // twice in the new is never reported as added or paired.
        if (e.repeated()) {
            ++counts_.repeated;
            return sink_ ? sink_->repeated(Version::new_version, row) : Status::ok();
        }
        if (e.old_count == 0) {
            ++counts_.added;
            return sink_ ? sink_->added(row) : Status::ok();
        }
        return compare_partner(e.old_rowid, row);
    }

    Status compare_partner(int64_t old_rowid, const Row& new_row) {
        TABULON_RETURN_IF_ERROR(fetcher_.fetch(old_rowid, old_row_));
        // Reused for every pair; it holds positions in plan_.compared of the differing cells.
        changed_.clear();
        const auto& old_fields = in_.old_version->fields;
        const auto& new_fields = in_.new_version->fields;
        for (size_t i = 0; i < plan_.compared.size(); ++i) {
            const ComparedColumn& col = plan_.compared[i];
            if (!cells_equal(old_row_[col.old_index], old_fields[col.old_index], new_row[col.new_index],
                             new_fields[col.new_index], in_.options))
                changed_.push_back(i);
        }
        if (changed_.empty()) {
            ++counts_.unchanged;
            return Status::ok();
        }
        ++counts_.changed;
        // changed_cells is indexed by compared position, the same positions the sink receives.
        for (size_t i : changed_) ++counts_.changed_cells[i];
        return sink_ ? sink_->changed(old_row_, new_row, changed_) : Status::ok();
    }

    engine::Connection& c_;
    const DiffInput& in_;
    const ColumnPlan& plan_;
    DiffSink* sink_;
    DiffCounts& counts_;
    const exchange::Progress& progress_;
    KeyMap map_;
    std::deque<RecordEntry> old_records_, new_records_;
    VersionFetcher fetcher_;
    Row old_row_;
    std::vector<size_t> changed_;
    int64_t rows_ = 0;
};

}  // namespace

// counts is written through as the run goes, so an error part-way leaves the numbers reached until
// then.
Status run_diff(engine::Connection& c, const DiffInput& input, DiffSink* sink, DiffCounts& counts,
                const exchange::Progress& progress) {
    return Comparer(c, input, sink, counts, progress).run();
}

}  // namespace tabulon::diff
