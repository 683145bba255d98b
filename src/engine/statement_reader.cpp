/*
 * Steps a prepared statement row by row and turns each column into a Value by a kind that the
 * constructor works out once per field from its bound type. next() reports a running count every
 * 5000 rows and a final count, turns a failed step into a Status through sqlite_failure, and
 * checks the stop request after each row. The reader owns the statement and finalizes it when
 * destroyed. bind_value and bind_value_in_place put a Value into a parameter: the first has SQLite
 * copy text and blob bytes, the second leaves them where they are.
 */
#include "engine/statement_reader.h"

#include <sqlite3.h>

#include <cmath>

#include "engine/jet_values.h"
#include "engine/sqlite_status.h"
#include "engine/stop_request.h"

namespace tabulon::engine {

// How a column's values come out, decided once per statement instead of once per value.
StatementReader::ColumnKind StatementReader::column_kind(FieldType type) {
    // The tests run in this order, so a type that passes more than one takes the first kind that
    // matches, and a type that passes none is read as real.
    if (holds_text(type)) return ColumnKind::text;
    if (holds_blob(type)) return ColumnKind::blob;
    if (holds_integer(type)) return ColumnKind::integer;
    return ColumnKind::real;
}

StatementReader::StatementReader(sqlite3_stmt* stmt, std::vector<Field> fields,
                                 std::function<void(int64_t)> progress)
    : stmt_(stmt), fields_(std::move(fields)), progress_(std::move(progress)) {
    kinds_.reserve(fields_.size());
    for (const Field& f : fields_) kinds_.push_back(column_kind(f.type));
}

StatementReader::~StatementReader() { sqlite3_finalize(stmt_); }

namespace {

// The column's kind decides the result more than SQLite's storage class does. A Null is always
// Null. A Text column turns everything into text. In any other column a blob keeps its bytes.
Value column_value(sqlite3_stmt* stmt, int i, StatementReader::ColumnKind kind) {
    using Kind = StatementReader::ColumnKind;
    const int type = sqlite3_column_type(stmt, i);
    if (type == SQLITE_NULL) return Value::null();
    if (kind == Kind::text) {
        // A float in a Text column is written by number_text rather than by SQLite's own
        // conversion to text.
        if (type == SQLITE_FLOAT) return Value::text(number_text(sqlite3_column_double(stmt, i)));
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return Value::text(std::string(t, size_t(sqlite3_column_bytes(stmt, i))));
    }
    if (kind == Kind::blob || type == SQLITE_BLOB) {
        const char* b = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        // SQLite may give a null pointer for an empty blob; it becomes an empty string.
        return Value::blob(std::string(b ? b : "", size_t(sqlite3_column_bytes(stmt, i))));
    }
    if (kind == Kind::integer) {
        if (type == SQLITE_INTEGER) return Value::integer(sqlite3_column_int64(stmt, i));
        if (type == SQLITE_FLOAT) {
            const double d = sqlite3_column_double(stmt, i);
            // A whole float such as 3.0 comes out as integer 3, while 3.5 stays real.
            if (const auto whole = whole_int64(d)) return Value::integer(*whole);
            return Value::real(d);
        }
        // Text stored in an integer column comes out as text, not as a number.
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return Value::text(t ? t : "");
    }
    if (type == SQLITE_TEXT) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return Value::text(t ? t : "");
    }
    // What is left is a number in a Real column; an integer stored there comes out as a double.
    return Value::real(sqlite3_column_double(stmt, i));
}

}  // namespace

Status StatementReader::next(Row& row, bool& has_row) {
    has_row = false;
    if (done_) return Status::ok();
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) {
        done_ = true;
        // The final count is reported unless it was just reported at a multiple of 5000. For
        // example, 12000 rows report 5000, 10000 and then 12000, and 10000 rows report nothing
        // more. With no rows, nothing is reported.
        if (progress_ && rows_ % 5000 != 0) progress_(rows_);  // the final count
        return Status::ok();
    }
    // Any other result ends the reader, so later calls to next() return ok with no row.
    if (rc != SQLITE_ROW) {
        done_ = true;
        return sqlite_failure(sqlite3_db_handle(stmt_));
    }
    // The row is sized to the fields, and every value in it is written again on each call.
    row.resize(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i) {
        // A text column's text is copied straight into the row's own value.
        if (kinds_[i] == ColumnKind::text && sqlite3_column_type(stmt_, int(i)) == SQLITE_TEXT) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, int(i)));
            row[i].set_text(std::string_view(t, size_t(sqlite3_column_bytes(stmt_, int(i)))));
        } else {
            row[i] = column_value(stmt_, int(i), kinds_[i]);
        }
    }
    has_row = true;
    // rows_ counts only the rows handed out, and the callback fires at each multiple of 5000.
    if (progress_ && ++rows_ % 5000 == 0) progress_(rows_);
    // A result written out stops between rows, not only where SQLite's own handler looks.
    if (stop_requested()) {
        // The row just read is not handed out; the call ends as stopped instead.
        has_row = false;
        done_ = true;
        return stopped_status();
    }
    return Status::ok();
}

namespace {

// bytes is either SQLITE_TRANSIENT, which makes SQLite copy, or SQLITE_STATIC, which points at v's
// own bytes. A blob's bytes are read through as_text.
void bind(sqlite3_stmt* stmt, int index, const Value& v, sqlite3_destructor_type bytes) {
    switch (v.kind()) {
    case Value::Kind::null: sqlite3_bind_null(stmt, index); break;
    case Value::Kind::integer: sqlite3_bind_int64(stmt, index, v.as_integer()); break;
    case Value::Kind::real: sqlite3_bind_double(stmt, index, v.as_real()); break;
    case Value::Kind::text:
        sqlite3_bind_text(stmt, index, v.as_text().data(), int(v.as_text().size()), bytes);
        break;
    case Value::Kind::blob:
        sqlite3_bind_blob(stmt, index, v.as_text().data(), int(v.as_text().size()), bytes);
        break;
    }
}

}  // namespace

void bind_value(sqlite3_stmt* stmt, int index, const Value& v) { bind(stmt, index, v, SQLITE_TRANSIENT); }

void bind_value_in_place(sqlite3_stmt* stmt, int index, const Value& v) {
    bind(stmt, index, v, SQLITE_STATIC);
}

}  // namespace tabulon::engine
