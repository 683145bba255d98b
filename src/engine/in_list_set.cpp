#include "engine/in_list_set.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/execute.h"

namespace tabulon::engine {
namespace {

class ListSet {
public:
    // Runs `sql` (one read-only statement of one column) and keeps its values; false with
    // `error` set when it cannot.
    bool read(sqlite3* db, const char* sql, std::string& error) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, &tail) != SQLITE_OK) {
            error = sqlite3_errmsg(db);
            return false;
        }
        OwnedStatement owned(stmt);
        if (!stmt || (tail && *tail) || !sqlite3_stmt_readonly(stmt) ||
            sqlite3_column_count(stmt) != 1) {
            error = "jet_in_list takes one query of one column";
            return false;
        }
        int code = SQLITE_ROW;
        while ((code = sqlite3_step(stmt)) == SQLITE_ROW) add(sqlite3_column_value(stmt, 0));
        if (code != SQLITE_DONE) {
            error = sqlite3_errmsg(db);
            return false;
        }
        finish();
        return true;
    }

    // 1, 0 or Null (-1), as x In (list) is.
    int contains(sqlite3_value* x) const {
        bool found = false;
        int64_t whole = 0;
        switch (sqlite3_value_type(x)) {
        case SQLITE_NULL:
            return empty_ ? 0 : -1;
        case SQLITE_INTEGER:
            found = contains_integer(sqlite3_value_int64(x));
            break;
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(x);
            found = as_integer(d, whole) ? contains_integer(whole) : reals_.count(d) > 0;
            break;
        }
        case SQLITE_TEXT:
            found = texts_.count(bytes_of(x)) > 0;
            break;
        default:
            found = blobs_.count(bytes_of(x)) > 0;
            break;
        }
        if (found) return 1;
        return has_null_ ? -1 : 0;
    }

private:
    static std::string bytes_of(sqlite3_value* v) {
        const void* p = sqlite3_value_type(v) == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(v))
                                                             : sqlite3_value_blob(v);
        const int n = sqlite3_value_bytes(v);
        return p ? std::string(static_cast<const char*>(p), size_t(n)) : std::string();
    }

    // A Double that is a whole number within Long Long range, as that integer.
    static bool as_integer(double d, int64_t& out) {
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || d != std::floor(d))
            return false;
        out = int64_t(d);
        return true;
    }

    void add(sqlite3_value* v) {
        empty_ = false;
        int64_t whole = 0;
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            has_null_ = true;
            break;
        case SQLITE_INTEGER:
            integers_.push_back(sqlite3_value_int64(v));
            break;
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(v);
            if (as_integer(d, whole)) integers_.push_back(whole);
            else reals_.insert(d);
            break;
        }
        case SQLITE_TEXT:
            texts_.insert(bytes_of(v));
            break;
        default:
            blobs_.insert(bytes_of(v));
            break;
        }
    }

    void finish() {
        if (integers_.empty()) return;
        const auto [lowest, highest] = std::minmax_element(integers_.begin(), integers_.end());
        const uint64_t range = uint64_t(*highest) - uint64_t(*lowest);
        if (range / 64 > integers_.size()) {
            std::sort(integers_.begin(), integers_.end());
            integers_.erase(std::unique(integers_.begin(), integers_.end()), integers_.end());
            return;
        }
        // Close together (at most 64 numbers of range per value): one bit per number.
        low_ = *lowest;
        bits_.assign(size_t(range / 64 + 1), 0);
        for (const int64_t v : integers_) {
            const uint64_t at = uint64_t(v) - uint64_t(low_);
            bits_[size_t(at / 64)] |= uint64_t(1) << (at % 64);
        }
        integers_.clear();
        integers_.shrink_to_fit();
    }

    bool contains_integer(int64_t v) const {
        if (!bits_.empty()) {
            if (v < low_) return false;
            const uint64_t at = uint64_t(v) - uint64_t(low_);
            return at / 64 < bits_.size() && (bits_[size_t(at / 64)] >> (at % 64) & 1) != 0;
        }
        return std::binary_search(integers_.begin(), integers_.end(), v);
    }

    std::vector<int64_t> integers_;   // sorted, each once; emptied when the bitmap holds them
    std::vector<uint64_t> bits_;      // bit v - low_ for each integer v
    int64_t low_ = 0;
    std::unordered_set<double> reals_;   // Doubles that are no whole number (of Long Long range)
    std::unordered_set<std::string> texts_, blobs_;
    bool has_null_ = false;
    bool empty_ = true;
};

void delete_list(void* p) { delete static_cast<ListSet*>(p); }

// jet_in_list(x, sql). The list is kept with the statement as the auxiliary data of its
// constant second argument, so it is read once however many rows ask.
void in_list(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const ListSet* list = static_cast<const ListSet*>(sqlite3_get_auxdata(ctx, 1));
    std::unique_ptr<ListSet> made;
    if (!list) {
        const unsigned char* sql = sqlite3_value_text(argv[1]);
        if (!sql) {
            sqlite3_result_error(ctx, "jet_in_list takes the text of a query", -1);
            return;
        }
        made = std::make_unique<ListSet>();
        std::string error;
        if (!made->read(sqlite3_context_db_handle(ctx), reinterpret_cast<const char*>(sql), error)) {
            sqlite3_result_error(ctx, error.c_str(), -1);
            return;
        }
        list = made.get();
    }
    const int answer = list->contains(argv[0]);
    if (answer < 0) sqlite3_result_null(ctx);
    else sqlite3_result_int(ctx, answer);
    // Last: SQLite may free the list at once.
    if (made) sqlite3_set_auxdata(ctx, 1, made.release(), delete_list);
}

}  // namespace

void register_in_list_function(sqlite3* db) {
    // Not innocuous: it runs a query. The translator writes its calls; statements cannot.
    sqlite3_create_function_v2(db, "jet_in_list", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                               in_list, nullptr, nullptr, nullptr);
}

}  // namespace tabulon::engine
